#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

class GameSceneManager;
class PlayerController;
class PlayerPos;
class GameMaster;

/// The run scene's in-run menu: pause button, pause panel (resume, retry, next level, level
/// selection, main menu, quit) and the revive button of the game-over screen. Its operations are
/// bound to the panel's buttons.
class MenuUSS final : public eng::Behaviour {
public:
    ENG_COMPONENT(MenuUSS)

    bool GameIsPaused = false;
    eng::Handle<GameSceneManager> GSM;
    eng::Handle<PlayerController> player;
    eng::Handle<PlayerPos> RespPos;
    eng::Handle<GameMaster> GM;
    eng::Handle<eng::GameObject> pauseMenuUI;
    eng::Handle<eng::GameObject> ResumeButton;
    eng::Handle<eng::GameObject> PauseButton;
    eng::Handle<eng::GameObject> MainMenuButton;
    eng::Handle<eng::GameObject> NextLevelButton;
    eng::Handle<eng::GameObject> ToLevelSelectButton;
    eng::Handle<eng::GameObject> RetryButton;
    eng::Handle<eng::GameObject> QuitButton;
    eng::Handle<eng::GameObject> ADButton;
    /// Compared with the active scene's build index by the level-win routine: not greater sends
    /// the player to build index 0.
    float maxLevels = 0;

    /// The rewarded-video placement for next level and revive.
    static constexpr const char* kVideoPlacement = "rewardedVideo";

    void awake() override;
    void start() override;
    /// Back (Escape) and Pause (P, Start), as bound: pause a running run, resume a paused one;
    /// Back also goes back to the main menu from the start and game-over screens.
    void update() override;

    void Pause();
    void UnPause();
    void MenuTo();
    void LevelSelectionTo();
    void Quit();
    void Restart();
    void NextLevel();
    void ReviveAD();

    /// The window lost focus or was minimised: a running run pauses and waits for the player.
    void OnFocusLost();
    /// What Escape (`back`) or P does now; update calls it for the keys.
    void OnPauseKey(bool back);
    /// Whether the panel now offers a way back into the run (its resume button shows).
    bool CanResume() const;

    void reflect(eng::Fields& f) override;
};
