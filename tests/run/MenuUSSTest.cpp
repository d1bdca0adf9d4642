#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "TempFolder.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFiles.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/RecordingRewardedVideo.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/GameMaster.h"
#include "progress/PlayerPos.h"
#include "run/GameSceneManager.h"
#include "run/MenuUSS.h"
#include "run/PlayerController.h"
#include "run/RunComponents.h"

using progress_test::ProgressTest;

namespace {

constexpr int kRunScene = 2;

void expectAt(eng::Vec3 v, eng::Vec3 want, float tol = 1e-3f) {
    EXPECT_NEAR(v.x, want.x, tol);
    EXPECT_NEAR(v.y, want.y, tol);
    EXPECT_NEAR(v.z, want.z, tol);
}

/// The run scene in small: director, ball, checkpoint memory, progress bar, level label and the
/// menu with its panel and buttons; build indexes 0 and 1 are empty stand-ins for the menus.
struct MenuTest : ProgressTest {
    eng::RecordingRewardedVideo& video;

    MenuTest() : video(*new eng::RecordingRewardedVideo) {
        world.provide<eng::RewardedVideo>(std::unique_ptr<eng::RewardedVideo>(&video));
        world.system<eng::Physics>();
        scenes.scenes[0] = [](eng::World& w) { w.createObject("MainMenu"); };
        scenes.scenes[1] = [](eng::World& w) { w.createObject("LevelSelection"); };
        scenes.scenes[kRunScene] = [](eng::World& w) { buildRunScene(w); };
    }

    static void buildRunScene(eng::World& w) {
        eng::GameObject& danger = w.createObject("Memory");
        danger.setTag("Danger");
        danger.addComponent<GameMaster>();

        eng::GameObject& bar = w.createObject("Progress");
        bar.setTag("Slider");
        bar.addComponent<eng::Slider>();
        eng::GameObject& label = w.createObject("LevelLabel");
        auto& levelText = label.addComponent<eng::Text>();

        eng::GameObject& ball = w.createObject("Ball");
        ball.setTag("Player");
        ball.transform().setPosition({3, 1, 0});
        auto& collider = ball.addComponent<eng::SphereCollider>();
        ball.addComponent<eng::Rigidbody>().setUseGravity(false);
        auto& look = ball.addComponent<eng::MeshRenderer>();
        auto& pc = ball.addComponent<PlayerController>();
        pc.meshColor = &look;
        pc.playerCollider = &collider;
        pc.JUMP_SPEED = 0; // no extra pull and no world gravity: the ball only rolls along x
        ball.addComponent<PlayerPos>();

        eng::GameObject& menuObject = w.createObject("Menu");
        auto& menu = menuObject.addComponent<MenuUSS>();
        auto child = [&](const char* name) {
            eng::GameObject& go = w.createObject(name);
            go.transform().setParent(&menuObject.transform());
            return eng::Handle<eng::GameObject>(&go);
        };
        menu.pauseMenuUI = child("Panel");
        menu.ResumeButton = child("Resume");
        menu.PauseButton = child("PauseButton");
        menu.ADButton = child("Revive");
        menu.RetryButton = child("Retry");
        menu.maxLevels = 10;

        eng::GameObject& gmObject = w.createObject("Director");
        gmObject.setTag("GM");
        auto& gsm = gmObject.addComponent<GameSceneManager>();
        gsm.currentLevelText = &levelText;
        gsm.menu = &menu;
    }

    MenuUSS& menu() { return *world.findObjectOfType<MenuUSS>(); }
    GameSceneManager& director() { return *world.findObjectOfType<GameSceneManager>(); }
    PlayerController& ball() { return *world.findObjectOfType<PlayerController>(); }
    eng::Vec3 ballPosition() { return world.findWithTag("Player")->transform().position(); }
    GameMaster& memory() { return *GameMaster::instance; }
    bool shown(const eng::Handle<eng::GameObject>& h) { return h && h->activeSelf(); }
    bool labelOn() { return director().currentLevelText->enabled(); }
    bool barShown() { return world.findWithTag("Slider") != nullptr; }

    /// Into the run scene, past its first frame, with the run started.
    void startRun() {
        startIn(kRunScene);
        world.frame();
        director().StartGame();
        world.frame();
    }
    /// A game over as the director declares one, after the ball's death.
    void gameOver() {
        director().OnGameOver();
        world.frame();
    }
    void reloadFrames() {
        ASSERT_TRUE(world.sceneLoadPending());
        world.frame();
        world.frame();
    }
};


} // namespace

TEST_F(MenuTest, FirstFrameFindsTheRunAndShowsOnlyThePauseButton) {
    startIn(kRunScene);
    menu().PauseButton->setActive(false);
    world.frame();
    EXPECT_EQ(menu().GSM.get(), &director());
    EXPECT_EQ(menu().player.get(), &ball());
    EXPECT_EQ(menu().GM.get(), GameMaster::instance.get());
    EXPECT_TRUE(shown(menu().PauseButton));
    EXPECT_FALSE(shown(menu().ADButton));
    EXPECT_FALSE(shown(menu().pauseMenuUI));
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1);
    EXPECT_FALSE(menu().GameIsPaused);
}

TEST_F(MenuTest, PauseAndResumeSequences) {
    struct Case {
        const char* name;
        std::vector<bool> presses; // true: Pause, false: UnPause
        bool paused;
    };
    const Case cases[] = {
        {"pause", {true}, true},
        {"pause, resume", {true, false}, false},
        {"pause twice", {true, true}, true},
        {"pause twice, resume once", {true, true, false}, false},
        {"resume while running", {false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRun();
        for (bool p : c.presses)
            ASSERT_TRUE(menu().callOperation(p ? "Pause" : "UnPause")); // as the buttons call them
        EXPECT_EQ(menu().GameIsPaused, c.paused);
        EXPECT_FLOAT_EQ(world.time().timeScale(), c.paused ? 0.0f : 1.0f);
        EXPECT_EQ(shown(menu().pauseMenuUI), c.paused);
        EXPECT_EQ(shown(menu().PauseButton), !c.paused);
        EXPECT_EQ(labelOn(), !c.paused);
        EXPECT_EQ(barShown(), !c.paused);

        // Paused, the ball stands still; resumed, it rolls on.
        eng::Vec3 before = ballPosition();
        world.runFrames(6);
        if (c.paused)
            expectAt(ballPosition(), before);
        else
            EXPECT_GT(ballPosition().x, before.x + 1);
    }
}

TEST_F(MenuTest, MenuAndLevelSelectionLeaveAPausedRunAtFullSpeed) {
    for (int target : {0, 1}) {
        SCOPED_TRACE(target);
        startRun();
        menu().Pause();
        if (target == 0)
            menu().MenuTo();
        else
            menu().LevelSelectionTo();
        EXPECT_FLOAT_EQ(world.time().timeScale(), 1);
        world.frame();
        EXPECT_EQ(world.activeSceneIndex(), target);
        EXPECT_GT(world.time().deltaTime(), 0);
    }
}

// Restart, a skip to the next level and a level win all forget the checkpoint: a checkpoint of one
// level would start the next deep in its course, past its finish distance.
TEST_F(MenuTest, RestartNextLevelAndLevelWinForgetTheCheckpoint) {
    startRun();
    memory().lastCheckpointPos3D = {40, 2, 0};
    menu().Pause();
    menu().Restart();
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1);
    EXPECT_FALSE(shown(menu().pauseMenuUI));
    expectAt(memory().lastCheckpointPos3D, {0, 0, 0});
    reloadFrames();
    EXPECT_EQ(world.activeSceneIndex(), kRunScene);
    expectAt(ballPosition(), {0, 0, 0}, 0.5f); // it may have rolled one step

    memory().lastCheckpointPos3D = {40, 2, 0};
    menu().NextLevel();
    expectAt(memory().lastCheckpointPos3D, {0, 0, 0});
    reloadFrames();
    expectAt(ballPosition(), {0, 0, 0}, 0.5f);

    director().StartGame();
    world.frame();
    memory().lastCheckpointPos3D = {2800, 2, 0};
    ASSERT_TRUE(director().callOperation("GameWin"));
    tw.simulate(5.2); // the win's pause, then the reload
    ASSERT_TRUE(world.log().contains("Load Nxt Level 1"));
    expectAt(memory().lastCheckpointPos3D, {0, 0, 0});
    world.frame();
    expectAt(ballPosition(), {0, 0, 0}, 0.5f);
}

TEST_F(MenuTest, NextLevelAdvancesOnlyAfterAReadyVideo) {
    struct Case {
        int level;
        bool ready;
        int storedAfter;
        bool reloads;
    };
    constexpr int top = std::numeric_limits<int>::max(); // a stored level can hold anything
    for (const Case c : {Case{7, true, 8, true}, Case{7, false, 7, false}, Case{top, true, top, true}}) {
        SCOPED_TRACE(c.ready);
        SCOPED_TRACE(c.level);
        tw.store().setInt("ItsLeveln", c.level);
        video.ready = c.ready;
        video.shown.clear();
        startRun();
        ASSERT_EQ(director().currentLevel, c.level);
        gameOver(); // the menu's buttons are reached from the end screen
        const eng::Vec3 at = ballPosition();
        menu().NextLevel();
        // Without a video the game-over screen stays as it was: time stands still.
        EXPECT_FLOAT_EQ(world.time().timeScale(), c.ready ? 1.0f : 0.0f);
        EXPECT_EQ(tw.store().getInt("ItsLeveln"), c.storedAfter);
        EXPECT_EQ(world.sceneLoadPending(), c.reloads);
        EXPECT_EQ(video.shown, c.ready ? std::vector<std::string>{"rewardedVideo"} : std::vector<std::string>{});
        EXPECT_EQ(video.readyAsked.back(), "rewardedVideo");
        if (c.reloads) {
            reloadFrames();
            EXPECT_EQ(director().currentLevel, c.storedAfter);
        } else {
            world.runFrames(30);
            expectAt(ballPosition(), at);
            EXPECT_TRUE(director().gameOver);
            EXPECT_FALSE(director().levelCleared());
        }
    }
}

// A pause during the wait after a clear can be resumed, and the reload to the next level still
// comes once the wait is over.
TEST_F(MenuTest, PauseDuringTheClearsWaitCanResumeAndTheReloadStillComes) {
    tw.store().setInt("ItsLeveln", 7);
    startRun();
    ASSERT_TRUE(director().callOperation("GameWin"));
    tw.simulate(2);
    menu().Pause();
    EXPECT_TRUE(shown(menu().pauseMenuUI));
    EXPECT_TRUE(shown(menu().ResumeButton));
    tw.simulate(10);
    EXPECT_FALSE(world.log().contains("Load Nxt Level 1"));
    menu().UnPause();
    EXPECT_FALSE(shown(menu().pauseMenuUI));
    tw.simulate(3.2);
    EXPECT_TRUE(world.log().contains("Load Nxt Level 1"));
    EXPECT_EQ(tw.store().getInt("ItsLeveln"), 8);
}

// On the game-over screen the pause button gives no way to resume a dead ball.
TEST_F(MenuTest, PauseOnTheGameOverScreenOffersNoResume) {
    startRun();
    gameOver();
    menu().Pause();
    EXPECT_FALSE(shown(menu().ResumeButton));
}

TEST_F(MenuTest, ReviveWithoutAReadyVideoLeavesTheGameOverScreenAsItWas) {
    video.ready = false;
    startRun();
    gameOver();
    eng::Vec3 at = ballPosition();
    menu().ReviveAD();
    EXPECT_TRUE(video.shown.empty());
    EXPECT_EQ(video.readyAsked, std::vector<std::string>{"rewardedVideo"});
    EXPECT_TRUE(director().gameOver);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0);
    EXPECT_TRUE(shown(menu().pauseMenuUI));
    EXPECT_TRUE(shown(menu().ADButton));
    EXPECT_FALSE(shown(menu().ResumeButton));
    EXPECT_FALSE(menu().GameIsPaused);
    EXPECT_EQ(menu().RespPos.get(), world.findWithTag("Player")->getComponent<PlayerPos>());
    expectAt(ballPosition(), at);
    EXPECT_FALSE(world.log().contains("Super is True!"));
}

TEST_F(MenuTest, EachGameOverCanBeRevivedAtTheLastCheckpointBehindThePausePanel) {
    startRun();
    ball().meshColor->setEnabled(false); // the ball vanished when it died
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        eng::Vec3 checkpoint{10.0f * static_cast<float>(round), 2, 0};
        memory().lastCheckpointPos3D = checkpoint;
        if (round == 2)
            ball().ProcessInputInvertGravity(); // dies with gravity inverted
        gameOver();
        ASSERT_TRUE(shown(menu().ADButton));
        menu().callOperation("ReviveAD");
        EXPECT_EQ(world.system<eng::Physics>().gravity(), (eng::Vec3{0, ball().minGravity, 0}));
        EXPECT_EQ(video.shown.size(), static_cast<size_t>(round));
        EXPECT_FALSE(director().gameOver);
        EXPECT_TRUE(ball().meshColor->enabled());
        EXPECT_TRUE(ball().shieldUp());
        EXPECT_TRUE(menu().GameIsPaused);
        EXPECT_FLOAT_EQ(world.time().timeScale(), 0);
        EXPECT_TRUE(shown(menu().pauseMenuUI));
        EXPECT_TRUE(shown(menu().ResumeButton));
        EXPECT_FALSE(shown(menu().ADButton));
        EXPECT_FALSE(shown(menu().PauseButton));
        expectAt(ballPosition(), checkpoint);

        // Nothing moves and the shield does not run down until the player resumes.
        world.runSeconds(12);
        expectAt(ballPosition(), checkpoint);
        EXPECT_TRUE(ball().shieldUp());
        menu().UnPause();
        world.runSeconds(0.5);
        EXPECT_GT(ballPosition().x, checkpoint.x + 1);
        EXPECT_TRUE(ball().shieldUp());
    }
    world.runSeconds(11); // 7 s, then six blinks of 0.5 s
    EXPECT_FALSE(ball().shieldUp());
    EXPECT_EQ(world.log().count("Super is True!"), 3);
}

TEST_F(MenuTest, ReviveWithNoCheckpointSinceTheRestartReturnsToTheOrigin) {
    startRun();
    memory().lastCheckpointPos3D = {40, 2, 0};
    menu().Restart();
    reloadFrames();
    director().StartGame();
    world.runFrames(30);
    gameOver();
    menu().ReviveAD();
    expectAt(ballPosition(), {0, 0, 0});
}

// A lost focus or a minimise pauses a running run (the clear's wait included), and only the
// player resumes it; the start and game-over screens stay as they are.
TEST_F(MenuTest, LosingTheFocusPausesARunningRunUntilThePlayerResumes) {
    startRun();
    menu().OnFocusLost();
    EXPECT_TRUE(menu().GameIsPaused);
    EXPECT_TRUE(menu().CanResume());
    const eng::Vec3 at = ballPosition();
    world.runSeconds(3);
    expectAt(ballPosition(), at);
    menu().OnFocusLost(); // lost again while paused: still one pause, one resume
    menu().UnPause();
    world.runSeconds(0.5);
    EXPECT_GT(ballPosition().x, at.x + 1);

    gameOver();
    menu().OnFocusLost();
    EXPECT_FALSE(menu().GameIsPaused);
    EXPECT_TRUE(shown(menu().ADButton));

    startIn(kRunScene);
    world.frame(); // the start screen
    menu().OnFocusLost();
    EXPECT_FALSE(menu().GameIsPaused);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1);

    director().StartGame();
    world.frame();
    ASSERT_TRUE(director().callOperation("GameWin"));
    world.frame();
    menu().OnFocusLost();
    EXPECT_TRUE(menu().CanResume());
}

// Escape and P pause and resume; Escape goes back to the main menu from the game-over screen.
TEST_F(MenuTest, EscapeAndPPauseResumeAndGoBack) {
    auto press = [&](eng::Key key) {
        eng::Input& in = world.system<eng::InputSystem>().input();
        in.push(eng::InputEvent::keyDown(key));
        world.frame();
        in.push(eng::InputEvent::keyUp(key));
        world.frame();
    };
    startRun();
    press(eng::Key::P);
    EXPECT_TRUE(menu().GameIsPaused);
    press(eng::Key::Escape);
    EXPECT_FALSE(menu().GameIsPaused);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1);
    press(eng::Key::Escape);
    EXPECT_TRUE(menu().GameIsPaused);
    press(eng::Key::P);
    EXPECT_FALSE(menu().GameIsPaused);

    gameOver();
    press(eng::Key::P); // no pause over a dead ball, and no resume of it
    EXPECT_TRUE(director().gameOver);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0);
    EXPECT_FALSE(world.sceneLoadPending());
    eng::Input& in = world.system<eng::InputSystem>().input();
    in.push(eng::InputEvent::keyDown(eng::Key::Escape));
    world.frame();
    EXPECT_TRUE(world.sceneLoadPending());
    world.frame();
    EXPECT_EQ(world.activeSceneIndex(), 0);
}

TEST_F(MenuTest, QuitAsksTheProgramToEndTheApplication) {
    startRun();
    EXPECT_FALSE(world.quitRequested());
    menu().callOperation("Quit");
    EXPECT_TRUE(world.quitRequested());
}

namespace {

using MenuSceneFile = ProgressTest;

void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

} // namespace

// The shape a content author gives the menu: its panel and buttons by id.
TEST_F(MenuSceneFile, MenuLoadsWithItsPanelReferencesAndHidesThePanelOnItsFirstFrame) {
    eng::test::TempFolder assets;
    write(assets.path() / "build.json", R"({"scenes": ["Run"]})");
    write(assets.path() / "scenes/Run.json", R"({"objects": [
      {"id": 1, "name": "Menu", "components": [
        {"type": "MenuUSS", "fields": {"pauseMenuUI": 2, "PauseButton": 3, "ADButton": 4, "maxLevels": 3}}]},
      {"id": 2, "name": "Panel", "parent": 1},
      {"id": 3, "name": "PauseButton", "parent": 1},
      {"id": 4, "name": "Revive", "parent": 1}
    ]})");
    eng::ComponentRegistry registry;
    registerRunComponents(registry);
    ASSERT_TRUE(eng::installContent(world, assets.path(), registry).empty());
    world.loadScene(0);
    ASSERT_TRUE(world.applySceneLoad()) << (world.log().lines().empty() ? "" : world.log().lines().back());
    world.frame();

    MenuUSS& menu = *world.findObjectOfType<MenuUSS>();
    ASSERT_TRUE(menu.pauseMenuUI);
    EXPECT_EQ(menu.pauseMenuUI->name(), "Panel");
    EXPECT_EQ(menu.ADButton->name(), "Revive");
    EXPECT_FLOAT_EQ(menu.maxLevels, 3);
    EXPECT_FALSE(menu.pauseMenuUI->activeSelf()); // hidden on the first frame
    EXPECT_TRUE(menu.callOperation("Pause"));
    EXPECT_TRUE(menu.pauseMenuUI->activeSelf());
}
