#include "run/MenuUSS.h"

#include <limits>

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/services/RewardedVideo.h"
#include "platform/store/KeyValueStore.h"
#include "progress/ControlBindings.h"
#include "progress/GameMaster.h"
#include "progress/PlayerPos.h"
#include "progress/StoredKeys.h"
#include "run/GameSceneManager.h"
#include "run/PlayerController.h"

namespace {

void show(const eng::Handle<eng::GameObject>& h, bool on) {
    if (eng::GameObject* go = h.get())
        go->setActive(on);
}

// The level label and the progress bar are reached as engine objects: the menu only flips their
// switches and needs nothing else of the UI module.
template <class T> eng::Object* target(const eng::Handle<T>& h) { return eng::resolveObject(h.worldPtr(), h.id()); }

template <class T> void enable(const eng::Handle<T>& h, bool on) {
    if (auto* b = dynamic_cast<eng::Behaviour*>(target(h)))
        b->setEnabled(on);
}

template <class T> void showObjectOf(const eng::Handle<T>& h, bool on) {
    if (auto* c = dynamic_cast<eng::Component*>(target(h)))
        c->gameObject().setActive(on);
}

bool videoReady(eng::World& world) {
    eng::RewardedVideo* video = world.find<eng::RewardedVideo>();
    return video && video->isReady(MenuUSS::kVideoPlacement);
}

void showVideo(eng::World& world) {
    // The reward is granted by the caller right away; the video's outcome is not waited for.
    if (eng::RewardedVideo* video = world.find<eng::RewardedVideo>())
        video->show(MenuUSS::kVideoPlacement, [](eng::VideoResult) {});
}

} // namespace

void MenuUSS::awake() { GM = GameMaster::Find(world()); }

void MenuUSS::start() {
    eng::GameObject* gm = world().findWithTag("GM");
    GSM = gm ? gm->getComponent<GameSceneManager>() : nullptr;
    eng::GameObject* ball = world().findWithTag("Player");
    player = ball ? ball->getComponent<PlayerController>() : nullptr;
    show(PauseButton, true);
    show(ADButton, false);
    world().time().setTimeScale(1);
    show(pauseMenuUI, false);
}

void MenuUSS::update() {
    if (ControlBindings::pressed(world(), ControlBindings::Action::Back))
        OnPauseKey(true);
    else if (ControlBindings::pressed(world(), ControlBindings::Action::Pause))
        OnPauseKey(false);
}

bool MenuUSS::CanResume() const {
    const eng::GameObject* resume = ResumeButton.get();
    return GameIsPaused && resume && resume->activeSelf();
}

// The run is on its way (started, not ended in a death) and not paused: what a pause may stop.
static bool running(const MenuUSS& menu) {
    const GameSceneManager* gsm = menu.GSM.get();
    return gsm && GameSceneManager::gameStarted && !menu.GameIsPaused && (!gsm->gameOver || gsm->levelCleared());
}

void MenuUSS::OnPauseKey(bool back) {
    if (running(*this)) {
        Pause();
        return;
    }
    if (GameIsPaused) {
        if (CanResume())
            UnPause();
        else if (back)
            MenuTo();
        return;
    }
    // The start screen and the game-over screen: Escape goes back to the main menu.
    if (back)
        MenuTo();
}

void MenuUSS::OnFocusLost() {
    if (running(*this))
        Pause();
}

void MenuUSS::Pause() {
    show(pauseMenuUI, true);
    world().time().setTimeScale(0);
    GameIsPaused = true;
    show(PauseButton, false);
    if (GameSceneManager* gsm = GSM.get()) {
        enable(gsm->currentLevelText, false);
        showObjectOf(gsm->slider, false);
        // The clear hid the resume button; a pause during its wait before the reload must be able
        // to go on, or the clear is lost.
        if (gsm->levelCleared())
            show(ResumeButton, true);
    }
}

void MenuUSS::UnPause() {
    GameSceneManager* gsm = GSM.get();
    if (gsm)
        enable(gsm->currentLevelText, true);
    show(PauseButton, true);
    show(pauseMenuUI, false);
    GameIsPaused = false;
    if (gsm)
        showObjectOf(gsm->slider, true);
    world().time().setTimeScale(1);
}

void MenuUSS::MenuTo() {
    world().time().setTimeScale(1);
    world().loadScene(0);
}

void MenuUSS::LevelSelectionTo() {
    world().time().setTimeScale(1);
    world().loadScene(1);
}

void MenuUSS::Quit() { world().requestQuit(); }

void MenuUSS::Restart() {
    if (GameMaster* gm = GM.get())
        gm->lastCheckpointPos3D = {};
    world().time().setTimeScale(1);
    world().loadScene(world().activeSceneIndex());
    show(pauseMenuUI, false);
}

void MenuUSS::NextLevel() {
    // Without a video nothing changes: on the game-over screen, time at 1 would roll the dead ball
    // on behind the panel, count its score and let the level clear itself.
    if (!videoReady(world()))
        return;
    world().time().setTimeScale(1);
    showVideo(world());
    GameSceneManager* gsm = GSM.get();
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    if (gsm && store) {
        const int level = gsm->currentLevel;
        store->setInt(gsm->levelKey, level < std::numeric_limits<int>::max() ? level + 1 : level);
    }
    // A checkpoint belongs to the level it was reached in; the next one starts at its beginning.
    if (GameMaster* gm = GM.get())
        gm->lastCheckpointPos3D = {};
    world().loadScene(world().activeSceneIndex());
}

void MenuUSS::ReviveAD() {
    eng::GameObject* ball = world().findWithTag("Player");
    RespPos = ball ? ball->getComponent<PlayerPos>() : nullptr;
    player = ball ? ball->getComponent<PlayerController>() : nullptr;
    if (!videoReady(world()))
        return;
    showVideo(world());
    world().time().setTimeScale(1);
    show(pauseMenuUI, false);
    show(PauseButton, true);
    show(ResumeButton, true);
    show(ADButton, false);
    GameSceneManager* gsm = GSM.get();
    if (gsm) {
        gsm->ResetScore();
        enable(gsm->currentLevelText, true);
        showObjectOf(gsm->slider, true);
    }
    if (!GM)
        GM = GameMaster::Find(world());
    PlayerPos* resp = RespPos.get();
    GameMaster* gm = GM.get();
    if (resp && gm)
        if (eng::GameObject* go = resp->playerGO.get())
            go->transform().setPosition(gm->lastCheckpointPos3D);
    if (PlayerController* p = player.get()) {
        // Back at the checkpoint, in the ball's own gravity: a run that died with gravity
        // inverted would otherwise float the revived ball off again at once.
        p->startGame();
        startRoutine(p->UrSuperStar());
        enable(p->meshColor, true);
    }
    Pause();
}

void MenuUSS::reflect(eng::Fields& f) {
    ENG_FIELD(f, GameIsPaused);
    ENG_FIELD(f, GSM);
    ENG_FIELD(f, player);
    ENG_FIELD(f, RespPos);
    ENG_FIELD(f, GM);
    ENG_FIELD(f, pauseMenuUI);
    ENG_FIELD(f, ResumeButton);
    ENG_FIELD(f, PauseButton);
    ENG_FIELD(f, MainMenuButton);
    ENG_FIELD(f, NextLevelButton);
    ENG_FIELD(f, ToLevelSelectButton);
    ENG_FIELD(f, RetryButton);
    ENG_FIELD(f, QuitButton);
    ENG_FIELD(f, ADButton);
    ENG_FIELD(f, maxLevels);
    f.op("Pause", [this] { Pause(); });
    f.op("UnPause", [this] { UnPause(); });
    f.op("MenuTo", [this] { MenuTo(); });
    f.op("LevelSelectionTo", [this] { LevelSelectionTo(); });
    f.op("Quit", [this] { Quit(); });
    f.op("Restart", [this] { Restart(); });
    f.op("NextLevel", [this] { NextLevel(); });
    f.op("ReviveAD", [this] { ReviveAD(); });
}
