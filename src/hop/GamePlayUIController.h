#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class Button;
class GameObject;
class RectTransform;
class Text;
}
class LeaderboardController;

/// The screens of the colour-hop scene "GamePlay": start, game, game over and prize menus, the
/// score and best-score texts, the gem counts, the five game-over panels (which of them show
/// depends on the games played), the free-gift button and its count-down, the prize that pays
/// out gems, the new-model purchase, and the ways out (settings, shop, restart, share, rate,
/// leaderboard, back to the program's main menu). The ball calls onGameStarted, onGameOver and
/// the two text updates.
class GamePlayUIController final : public eng::Behaviour {
public:
    ENG_COMPONENT(GamePlayUIController)

    std::string androidLeaderboardID;
    std::string iOSLeaderboardID;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int numberOfGemsToUnlockNewBall = 0;
    std::string beforeScoreText;
    std::string afterScoreText;
    eng::Handle<eng::GameObject> mainCamera;
    eng::TemplateRef presentCube;
    eng::TemplateRef presentExplosion;
    int score = 0;
    eng::Handle<eng::Text> numberOfGemsText;
    eng::Handle<eng::GameObject> startMenu;
    eng::Handle<eng::GameObject> gameMenu;
    eng::Handle<eng::GameObject> gameOverMenu;
    eng::Handle<eng::GameObject> prizeMenu;
    std::vector<eng::Handle<eng::Text>> scoreTexts;
    std::vector<eng::Handle<eng::Text>> bestScoreTexts;
    std::vector<eng::Handle<eng::RectTransform>> gameOverPanels;
    eng::Handle<eng::GameObject> noEnoughGems;
    eng::Handle<eng::GameObject> EnoughGems;
    eng::Handle<eng::Text> numberOfRemainingGemsText;
    eng::Handle<eng::Text> newGemsText;
    eng::Handle<eng::GameObject> remainingTimeForTheNextGift;
    eng::Handle<eng::Button> freeGiftButton;
    eng::Handle<LeaderboardController> leaderboardController;

    static constexpr int kPanels = 5;
    /// The program's main menu, which offers both modes.
    static constexpr const char* kMainMenuScene = "MainMenu";
    static constexpr const char* kScreenshot = "screenshot.png";
    static constexpr const char* kWrongDateText = "Adjust the date and the time to the actual date and time.";
    /// Canvas units a game-over panel slides in by each frame.
    static constexpr float kPanelStep = 20;

    void awake() override;
    void start() override;

    void updateBestScoreUITexts(int bestScore);
    void updateScoreUITexts();
    void updateNumberOfGemsUITexts();
    void onGameStarted();
    void onGameOver();
    void checkGameOverPanelsStatus();
    void updateStatusOfFreeGiftButtons();
    void updateTimeRemainingUIText();

    void onSettingsButtonClicked();
    void onModelShopButtonClicked();
    void onLeaderboardButtonClicked();
    void onRestartButtonClicked();
    void onShareButtonClicked();
    void onRateUsButtonClicked();
    void onPromotionButtonClicked();
    void onRewardedVideoButtonClicked();
    void onFreeGiftButtonClicked();
    void onNewModelButtonClicked();
    void onPrizeDoneButtonClicked();
    /// Back to the program's main menu (the start menu's way out of the mode).
    void onMainMenuButtonClicked();

    eng::Routine animatePanel(eng::Handle<eng::RectTransform> animatingPanel);
    eng::Routine onPrizeGranted(int numberOfGems);
    eng::Routine animateWrongDateAndTimeEntered();

    /// Which of the five game-over panels show after game number `gamesPlayed`, given what the
    /// gift, gem and model state already chose for panels 0 to 2.
    static void choosePanels(int gamesPlayed, bool show[kPanels]);
    /// The share sheet's text for a score.
    std::string shareText() const;
    /// Whether panel i is shown (false for a missing one).
    bool panelShown(int i) const;

    void reflect(eng::Fields& f) override;

private:
    void prepareGlyphs();
    void showMenus(bool start, bool game, bool over, bool prize);
    void setPanel(int i, bool on);
    eng::Text* countdownText() const;
    int storedInt(std::string_view key) const;
    bool started_ = false;
};
