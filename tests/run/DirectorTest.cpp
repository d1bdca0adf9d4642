#include "RunFixture.h"

#include <functional>
#include <limits>
#include <utility>

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/replay/InputRecorder.h"
#include "platform/scene/Behaviour.h"
#include "progress/StoredKeys.h"
#include "run/BandLook.h"
#include "run/BestRunKeeper.h"
#include "run/BestRuns.h"
#include "run/CoinCollectable.h"

using namespace run_test;

namespace {

struct DirectorTest : RunTest {
    DirectorTest() {
        files.piece("Prefabs/Blocks/Scenario/VeryEasy/Flat", 8);
        files.piece("Prefabs/Blocks/Scenario/Easy/Easy", 8);
        files.piece("Prefabs/Blocks/Hazards/Row", 10);
        useCourse();
    }
};

TEST_F(DirectorTest, StartScreenHoldsEverythingUntilStartGame) {
    build([&] {
        gsm->OffSetX = 1;
        gsm->OffSetY = 2;
        gsm->OffSetZ = -10;
    });
    world.runFrames(30);

    EXPECT_FALSE(GameSceneManager::gameStarted);
    EXPECT_EQ(gsm->currentLevel, 1); // nothing stored: level 1
    EXPECT_EQ(gsm->nextLevel, 2);
    EXPECT_TRUE(gsm->laidBlocks().empty());
    EXPECT_FALSE(ball->enabled());
    EXPECT_FLOAT_EQ(ball->transform().position().x, 0); // does not advance
    EXPECT_EQ(camera->transform().position(), (eng::Vec3{1, 2, -10}));
    EXPECT_FALSE(levelText->enabled());
    EXPECT_FALSE(nextLevelText->enabled());
    EXPECT_FALSE(scoreText->enabled());
    EXPECT_FALSE(slider->gameObject().activeSelf());
    EXPECT_TRUE(gameOverText->enabled());
    EXPECT_EQ(gameOverText->text, "BLITZORB");
    EXPECT_FALSE(bonusText->enabled());
    EXPECT_FALSE(menu->pauseMenuUI->activeSelf());
    EXPECT_FALSE(menu->ADButton->activeSelf());
    EXPECT_FALSE(world.log().contains("very easy scenario"));
}

TEST_F(DirectorTest, FirstFrameAfterStartGameShowsTheRunAndLaysTheCourse) {
    build();
    world.frame();
    startRun();

    EXPECT_TRUE(ball->enabled());
    EXPECT_FALSE(skins->activeSelf());
    EXPECT_FALSE(highScoreImage->activeSelf());
    EXPECT_FALSE(gameOverText->gameObject().activeSelf());
    EXPECT_TRUE(levelText->enabled());
    EXPECT_TRUE(nextLevelText->enabled());
    EXPECT_TRUE(scoreText->enabled());
    EXPECT_TRUE(slider->gameObject().activeSelf());
    EXPECT_EQ(levelText->text, "1");
    EXPECT_EQ(nextLevelText->text, "2");
    // Both rows cover the look-ahead in that first frame: main row from 16, hazard row from 30.
    const float x = ball->transform().position().x;
    EXPECT_GE(gsm->pointerScenarioBlocks, x + 96);
    EXPECT_GE(gsm->hazardPointer(), x + 96);
    EXPECT_TRUE(world.log().contains("very easy scenario"));
    EXPECT_FLOAT_EQ(slider->value(), (x + (100 - x) * 0.1f) / 100);
}

TEST_F(DirectorTest, StoredLevelIsPlayedAndTheLabelsFollowGameOverAndRevive) {
    tw.store().setInt(StoredKeys::ItsLeveln, 4);
    tw.store().setInt(StoredKeys::HighScore, 77);
    build();
    world.frame();
    EXPECT_EQ(gsm->currentLevel, 4);
    EXPECT_EQ(highScore->text, "77");
    startRun();
    EXPECT_EQ(nextLevelText->text, "5");

    gsm->OnGameOver();
    world.frame();
    EXPECT_FALSE(levelText->enabled());
    EXPECT_FALSE(scoreText->enabled());
    EXPECT_FALSE(slider->gameObject().activeSelf());
    EXPECT_TRUE(gameOverText->gameObject().activeSelf());

    gsm->ResetScore();
    world.frame();
    EXPECT_TRUE(levelText->enabled());
    EXPECT_TRUE(scoreText->enabled());
    EXPECT_TRUE(slider->gameObject().activeSelf());
    EXPECT_FALSE(gameOverText->gameObject().activeSelf());
}

TEST_F(DirectorTest, WorkListKeepsRunningWhilePaused) {
    build();
    world.frame();
    startRun();
    menu->Pause();
    world.frame();
    const float before = camera->transform().position().x;
    gsm->xCamOffset = 1; // at time scale 0 the camera moves by its own offsets only
    world.frame();
    world.frame();
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 0);
    EXPECT_FLOAT_EQ(camera->transform().position().x, before + 2);
    EXPECT_TRUE(levelText->enabled()); // paused, not ended: labels stay
}

TEST_F(DirectorTest, ReloadedDirectorBeginsOnTheStartScreen) {
    build();
    world.frame();
    startRun();
    EXPECT_TRUE(GameSceneManager::gameStarted);
    // A new director (a reloaded scene) clears the class-level flag on its first frame.
    auto& gm2 = world.createObject("Director2");
    auto& second = gm2.addComponent<GameSceneManager>();
    second.menu = menu;
    world.frame();
    EXPECT_FALSE(GameSceneManager::gameStarted);
}

// ---- game over ----

struct GameOverCase {
    int stored;
    float x;
    bool replaced;
};

class GameOverHighScore : public DirectorTest, public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(GameOverHighScore, StoresOnlyAGreaterScore) {
    const GameOverCase c = GetParam();
    tw.store().setInt(StoredKeys::HighScore, c.stored);
    build();
    world.frame();
    startRun();
    putBall(c.x, 20); // above OutOfBounds_max: the run ends in this frame
    world.frame();

    EXPECT_TRUE(gsm->gameOver);
    EXPECT_EQ(gameOverText->text, std::to_string(gsm->score));
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0);
    EXPECT_TRUE(menu->pauseMenuUI->activeSelf());
    EXPECT_TRUE(menu->ADButton->activeSelf());
    EXPECT_FALSE(menu->ResumeButton->activeSelf());
    EXPECT_TRUE(highScoreImage->activeSelf());
    EXPECT_TRUE(highScore->enabled());
    const int expected = c.replaced ? gsm->score : c.stored;
    EXPECT_EQ(tw.store().getInt(StoredKeys::HighScore), expected);
    if (c.replaced) {
        EXPECT_EQ(highScore->text, std::to_string(gsm->score));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameOverHighScore,
                         ::testing::Values(GameOverCase{40, 40.5f, false}, GameOverCase{39, 40.5f, true},
                                           GameOverCase{0, 3.2f, true}));

TEST_F(DirectorTest, BelowTheHeightBandEndsTheRun) {
    build();
    world.frame();
    startRun();
    putBall(5, -2.5f);
    world.frame();
    EXPECT_TRUE(gsm->gameOver);
}

// ---- level win ----

struct WinCase {
    int level;
    int sceneIndex;
    float maxLevels;
    int storedNext;
    int endsIn;
};

class LevelWin : public DirectorTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(LevelWin, StoresTheNextLevelAndReloads) {
    const WinCase c = GetParam();
    tw.store().setInt(StoredKeys::ItsLeveln, c.level);
    world.loadScene(c.sceneIndex);
    ASSERT_TRUE(world.applySceneLoad());
    build([&] { menu->maxLevels = c.maxLevels; });
    world.frame();
    startRun();

    ASSERT_TRUE(gsm->callOperation("GameWin"));
    EXPECT_TRUE(gsm->gameOver);
    EXPECT_FALSE(ball->enabled());
    EXPECT_FLOAT_EQ(ball->currentSpeed, 0);
    EXPECT_EQ(gameOverText->text, "LEVEL " + std::to_string(c.level) + "! CLEARED");
    EXPECT_FALSE(slider->gameObject().activeSelf());
    EXPECT_FALSE(menu->pauseMenuUI->activeSelf());

    tw.simulate(4.9);
    EXPECT_EQ(tw.store().getInt(StoredKeys::ItsLeveln), c.level);
    EXPECT_FALSE(world.log().contains("Load Nxt Level 1"));
    tw.simulate(0.2);
    EXPECT_TRUE(world.log().contains("Load Nxt Level 1"));
    EXPECT_EQ(world.log().contains("Load Nxt Level 2"), c.level >= 500);
    EXPECT_EQ(tw.store().getInt(StoredKeys::ItsLeveln, -1), c.storedNext);
    EXPECT_FALSE(GameSceneManager::gameStarted);
    world.frame(); // the load applies at the start of the next frame
    ASSERT_FALSE(scenes.built.empty());
    EXPECT_EQ(scenes.built.back(), c.endsIn);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelWin,
                         ::testing::Values(WinCase{7, 2, 10, 8, 2}, WinCase{12, 2, 10, 13, 2}, WinCase{500, 2, 10, 0, 2},
                                           WinCase{499, 2, 10, 500, 2}, WinCase{std::numeric_limits<int>::max(), 2, 10, 0, 2},
                                           WinCase{4, 3, 3, 5, 0},
                                           WinCase{4, 3, 3.5f, 5, 3}));

TEST_F(DirectorTest, ADeathAfterTheClearDoesNotStopTheReload) {
    tw.store().setInt(StoredKeys::ItsLeveln, 7);
    build();
    world.frame();
    startRun();
    ASSERT_TRUE(gsm->callOperation("GameWin"));
    tw.simulate(1);
    gsm->OnGameOver(); // the ball falls off the win pieces
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1);
    EXPECT_EQ(gameOverText->text, "LEVEL 7! CLEARED");
    tw.simulate(4.2);
    EXPECT_TRUE(world.log().contains("Load Nxt Level 1"));
    EXPECT_EQ(tw.store().getInt(StoredKeys::ItsLeveln), 8);
}

// Each game over of a run shows its score, also after a revive turned the text off.
TEST_F(DirectorTest, EveryGameOverOfTheRunShowsTheScore) {
    build();
    world.frame();
    startRun();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        putBall(10.0f * static_cast<float>(round));
        world.frame();
        gsm->OnGameOver();
        world.frame();
        EXPECT_TRUE(gameOverText->enabled());
        EXPECT_TRUE(gameOverText->gameObject().activeInHierarchy());
        EXPECT_EQ(gameOverText->text, std::to_string(gsm->score));
        gsm->ResetScore();
        body->setKinematic(true); // the fixture's ball has no ground to roll on
        world.time().setTimeScale(1);
        world.frame();
    }
}

// The bonus label of a chain cut short by a death does not stay over the game-over screen, where
// time stands still and the chain's own end never comes; under the pause screen's title, where it
// sits, it goes while the pause lasts and comes back with the run; over a clear's message it goes.
TEST_F(DirectorTest, EndScreensHideTheBonusLabelOfTheChainTheyCut) {
    build([&] { gsm->gameOverTitle = label("EndTitle"); });
    world.frame();
    startRun();
    ball->AddScore(0);
    ball->AddScore(0);
    ASSERT_TRUE(bonusText->enabled());
    ASSERT_EQ(bonusText->text, "+5");
    EXPECT_TRUE(bonusText->gameObject().activeInHierarchy());
    menu->Pause();
    world.frame();
    EXPECT_FALSE(bonusText->gameObject().activeInHierarchy());
    menu->UnPause();
    world.frame();
    EXPECT_TRUE(bonusText->gameObject().activeInHierarchy());
    EXPECT_TRUE(bonusText->enabled());
    tw.simulate(1);
    gsm->OnGameOver();
    world.runFrames(10);
    EXPECT_FALSE(bonusText->enabled());

    // Revived, the chain's window runs out as usual and a new chain shows its label again.
    gsm->ResetScore();
    body->setKinematic(true); // the fixture's ball has no ground to roll on
    world.time().setTimeScale(1);
    tw.simulate(4.5);
    EXPECT_FLOAT_EQ(ball->megaScore, 0);
    ball->AddScore(0);
    ball->AddScore(0);
    EXPECT_TRUE(bonusText->enabled());
    world.frame();
    EXPECT_TRUE(bonusText->gameObject().activeInHierarchy());
    // Nor over the clear's message.
    gsm->OnGameWin();
    world.frame();
    EXPECT_FALSE(bonusText->gameObject().activeInHierarchy());
}

struct EndCase {
    const char* name;
    int storedBest;
    bool spike; // else the ball falls
    const char* details;
};

class EndScreen : public DirectorTest, public ::testing::WithParamInterface<EndCase> {};

// The end screen says what happened: "GAME OVER", the best score or NEW BEST, the run's coins and
// what ended the run; over a pause it reads "PAUSED" and says nothing else.
TEST_P(EndScreen, SaysWhatEndedTheRunTheBestAndTheCoins) {
    const EndCase& c = GetParam();
    tw.store().setInt(StoredKeys::HighScore, c.storedBest);
    build([&] {
        gsm->gameOverTitle = label("EndTitle");
        gsm->gameOverDetails = label("EndDetails");
    });
    eng::Text* title = gsm->gameOverTitle.get();
    eng::Text* details = gsm->gameOverDetails.get();
    world.frame();
    EXPECT_FALSE(title->gameObject().activeSelf()); // the start screen
    startRun();
    EXPECT_FALSE(title->gameObject().activeSelf());
    GameManager::CoinCount(GameManager::CoinCount() + 2); // two coins taken
    putBall(40);
    world.frame();
    if (c.spike) {
        for (auto& subscriber : std::vector<PlayerController::OnHitSpikeAction>(ball->OnHitSpike))
            subscriber();
    } else {
        putBall(41, gsm->OutOfBounds_min - 1);
    }
    world.runFrames(3); // out of bounds, the game over comes again every frame
    EXPECT_TRUE(title->gameObject().activeSelf());
    EXPECT_EQ(title->text, "GAME OVER");
    EXPECT_TRUE(details->gameObject().activeSelf());
    EXPECT_EQ(details->text, c.details);

    // Revived and paused: the heading says so, the details go.
    gsm->ResetScore();
    putBall(41);
    body->setKinematic(true);
    menu->Pause();
    world.frame();
    EXPECT_TRUE(title->gameObject().activeSelf());
    EXPECT_EQ(title->text, "PAUSED");
    EXPECT_FALSE(details->gameObject().activeSelf());
    menu->UnPause();
    world.frame();
    EXPECT_FALSE(title->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, EndScreen,
                         ::testing::Values(EndCase{"fallBeaten", 5, false, "NEW BEST   COINS 2   FELL"},
                                           EndCase{"spikeNotBeaten", 1000, true, "BEST 1000   COINS 2   SPIKE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, CoinCounterFollowsTheBalanceOnEveryScreen) {
    GameManager::CoinCount(7);
    build([&] { gsm->coinsText = label("Coins"); });
    world.frame();
    EXPECT_EQ(gsm->coinsText->text, "7"); // the start screen
    startRun();
    GameManager::CoinCount(9);
    world.frame();
    EXPECT_EQ(gsm->coinsText->text, "9");
    gsm->OnGameOver();
    GameManager::CoinCount(12);
    world.frame();
    EXPECT_EQ(gsm->coinsText->text, "12");
}

TEST_F(DirectorTest, LevelWinStoresOnlyAGreaterScore) {
    tw.store().setInt(StoredKeys::HighScore, 1000);
    build();
    world.frame();
    startRun();
    gsm->score = 1000;
    gsm->OnGameWin();
    EXPECT_EQ(tw.store().getInt(StoredKeys::HighScore), 1000);
    gsm->score = 1001;
    gsm->OnGameWin();
    EXPECT_EQ(tw.store().getInt(StoredKeys::HighScore), 1001);
    EXPECT_EQ(highScore->text, "1001");
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1);
}

// The look follows the stored level: the last band whose first level is reached.
TEST_F(DirectorTest, BandLookFollowsTheStoredLevel) {
    const struct {
        int level;
        int look;
    } cases[] = {{1, 0}, {10, 0}, {11, 1}, {30, 1}, {50, 2}, {500, 2}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        BandLook look;
        look.fromLevel = {1, 11, 50};
        EXPECT_EQ(look.lookFor(c.level), c.look);
    }

    tw.store().setInt(StoredKeys::ItsLeveln, 12);
    BandLook* look = nullptr;
    eng::Light* sun = nullptr;
    build([&] {
        auto& o = world.createObject("Look");
        look = &o.addComponent<BandLook>();
        sun = &world.createObject("Sun").addComponent<eng::Light>();
        look->fromLevel = {1, 11, 50};
        look->sky = {{0.5f, 0.7f, 0.9f}, {0.9f, 0.6f, 0.4f}, {0.1f, 0.1f, 0.3f}};
        look->sun = {{1, 1, 1}, {1, 0.8f, 0.7f}, {0.6f, 0.6f, 1}};
        look->skyTop = {{0.3f, 0.5f, 0.9f}, {0.4f, 0.3f, 0.6f}, {0.02f, 0.02f, 0.1f}};
        look->fogStart = {30, 18, 10};
        look->fogEnd = {90, 60, 35};
        look->camera = camera;
        look->light = sun;
    });
    world.frame();
    EXPECT_EQ(look->currentLook(), 1);
    EXPECT_EQ(camera->backgroundColor, eng::Rgba(0.9f, 0.6f, 0.4f));
    EXPECT_EQ(camera->clearFlags, eng::CameraClearFlags::Gradient);
    EXPECT_EQ(camera->backgroundTopColor, eng::Rgba(0.4f, 0.3f, 0.6f));
    // The haze takes the horizon's colour, so the far course melts into the sky.
    EXPECT_TRUE(camera->fog);
    EXPECT_EQ(camera->fogColor, eng::Rgba(0.9f, 0.6f, 0.4f));
    EXPECT_FLOAT_EQ(camera->fogStart, 18);
    EXPECT_FLOAT_EQ(camera->fogEnd, 60);
    EXPECT_EQ(sun->color, eng::Rgba(1, 0.8f, 0.7f));
}

// A band without a haze (end 0) turns the fog off; a start past the end is read as the end.
TEST_F(DirectorTest, BandLookHazeEndOfZeroIsNoneAndStartNeverPassesTheEnd) {
    tw.store().setInt(StoredKeys::ItsLeveln, 20);
    BandLook* look = nullptr;
    build([&] {
        look = &world.createObject("Look").addComponent<BandLook>();
        look->fromLevel = {1, 11};
        look->fogStart = {10, 50};
        look->fogEnd = {0, 40};
        look->camera = camera;
        camera->fog = true;
    });
    world.frame();
    EXPECT_TRUE(camera->fog);
    EXPECT_FLOAT_EQ(camera->fogStart, 40);
    EXPECT_FLOAT_EQ(camera->fogEnd, 40);
    // Without sky colours the camera keeps its own clear.
    EXPECT_EQ(camera->clearFlags, eng::CameraClearFlags::SolidColor);

    tw.store().setInt(StoredKeys::ItsLeveln, 3);
    look->start();
    EXPECT_FALSE(camera->fog);
}

// Course pieces take the band's tint as they are laid; coins keep their gold, the hazard row its
// own colours.
TEST_F(DirectorTest, LaidCoursePiecesTakeTheBandTintButCoinsDoNot) {
    const std::string inner =
        R"({"id": 10, "name": "Top", "parent": 1, "components": [{"type": "MeshRenderer", "fields": {"color": [0.5, 1, 1, 1]}}]},)"
        R"({"id": 11, "name": "Coin", "parent": 1, "components": [{"type": "CoinCollectable"},)"
        R"({"type": "MeshRenderer", "fields": {"color": [1, 0.9, 0.2, 1]}}]},)"
        // A coin's look may be its child (a disc turned to the camera).
        R"({"id": 12, "name": "Disc", "parent": 11, "components": [)"
        R"({"type": "MeshRenderer", "fields": {"color": [1, 0.9, 0.2, 1]}}]})";
    files.piece("Prefabs/Blocks/Scenario/Easy/Easy", 8, inner);
    files.piece("Prefabs/Blocks/Hazards/Row", 10, inner);
    tw.store().setInt(StoredKeys::ItsLeveln, 3);
    build([&] {
        BandLook& look = world.createObject("Look").addComponent<BandLook>();
        look.fromLevel = {1};
        look.tint = {{0.5f, 0.5f, 0.8f}};
        gsm->bandLook = &look;
    });
    world.frame();
    startRun();
    int course = 0, hazards = 0;
    for (const auto& handle : gsm->laidBlocks()) {
        const BlockController* block = handle.get();
        if (!block)
            continue;
        const bool hazardRow = block->gameObject().name().rfind("Row", 0) == 0;
        (hazardRow ? hazards : course)++;
        for (const eng::MeshRenderer* r : block->gameObject().getComponentsInChildren<eng::MeshRenderer>(true)) {
            SCOPED_TRACE(block->gameObject().name() + "/" + r->gameObject().name());
            if (r->getComponentInParent<CoinCollectable>())
                EXPECT_EQ(r->color, eng::Rgba(1, 0.9f, 0.2f));
            else if (hazardRow)
                EXPECT_EQ(r->color, eng::Rgba(0.5f, 1, 1));
            else
                EXPECT_EQ(r->color, eng::Rgba(0.25f, 0.5f, 0.8f));
        }
    }
    EXPECT_GT(course, 0);
    EXPECT_GT(hazards, 0);
}

// The clear: a burst just ahead of the ball (once, though every further win piece restarts the routine) and the
// coins the level paid under the message; the best score's caption comes and goes with its number.
TEST_F(DirectorTest, LevelClearBurstsAtTheBallAndShowsTheLevelsCoins) {
    eng::ParticleSystem* burst = nullptr;
    eng::Text* details = nullptr;
    eng::Text* caption = nullptr;
    GameManager::CoinCount(20);
    build([&] {
        burst = &world.createObject("Burst").addComponent<eng::ParticleSystem>();
        burst->playOnAwake = false;
        burst->burstCount = 30;
        gsm->partSys = burst;
        details = label("Details");
        gsm->gameOverDetails = details;
        caption = label("Caption");
        gsm->highScoreCaption = caption;
    });
    world.frame();
    EXPECT_TRUE(caption->enabled()); // the best score shows on the start screen
    startRun();
    GameManager::CoinCount(27);
    putBall(40, 1);
    EXPECT_FALSE(burst->isPlaying());
    gsm->OnGameOver();
    world.frame();
    EXPECT_TRUE(caption->enabled());
    gsm->ResetScore();
    world.frame();
    EXPECT_FALSE(caption->enabled());
    gsm->OnGameWin();
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_EQ(burst->transform().position(), eng::Vec3(40 + gsm->clearBurstLead, 1, 0));
    world.frame();
    EXPECT_EQ(burst->particleCount(), 30);
    EXPECT_TRUE(details->gameObject().activeInHierarchy());
    EXPECT_EQ(details->text, "COINS +7");
    putBall(60, 1);
    gsm->OnGameWin();
    EXPECT_EQ(burst->transform().position(), eng::Vec3(40 + gsm->clearBurstLead, 1, 0));
}

} // namespace

namespace {

// The ghost's path of the run grows with the game time only: a paused or game-over screen left
// up for hours must not add a sample each frame.
TEST_F(DirectorTest, TheKeptPathOfARunStandsStillWhileTimeStands) {
    build();
    world.frame();
    BestRunKeeper& keeper = world.system<BestRunKeeper>();
    startRun();
    world.runFrames(30);
    ASSERT_NE(keeper.current(), nullptr);
    const std::size_t running = keeper.current()->samples.size();
    EXPECT_GE(running, 10u); // half a second at a sample each thirtieth
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "game over");
        if (paused)
            menu->Pause();
        else
            gsm->OnGameOver();
        world.frame();
        ASSERT_FLOAT_EQ(world.time().timeScale(), 0);
        ASSERT_NE(keeper.current(), nullptr);
        const std::size_t before = keeper.current()->samples.size();
        world.runFrames(600);
        ASSERT_NE(keeper.current(), nullptr);
        EXPECT_EQ(keeper.current()->samples.size(), before);
        if (paused) {
            menu->UnPause();
            world.runFrames(10);
            EXPECT_GT(keeper.current()->samples.size(), before);
        }
    }
}

} // namespace

namespace {

// A run the player leaves from its game-over screen (retry, main menu, levels: each sets time
// back to 1 before the scene goes) is kept as lost; only a level won is kept as cleared. A lost
// run kept as cleared would beat every better run of its level and race as the ghost of a clear.
// Calls `act` from its frame callback once, as a button pressed in the frame would.
class PressInFrame final : public eng::Behaviour {
public:
    ENG_COMPONENT(PressInFrame)
    std::function<void()> act;
    void update() override {
        if (act)
            std::exchange(act, nullptr)();
    }
};

struct KeptRunTest : DirectorTest {
    /// Plays a run until `end`, pressed in a frame, ends it; returns the outcome read after that
    /// frame and the run kept for level 1 once a load it asked for has landed.
    std::optional<GhostPath> play(std::function<void()> end, std::string& outcome) {
        build([&] {
            if (!course.empty())
                gsm->levelKey = course;
        });
        world.frame();
        world.system<BestRunKeeper>();
        eng::InputRecorder& recorder = world.provide(std::make_unique<eng::InputRecorder>(world));
        recorder.start(eng::ReplayFile{});
        startRun();
        world.runFrames(30);
        world.createObject("Player's finger").addComponent<PressInFrame>().act = std::move(end);
        world.frame();
        outcome = BestRunKeeper::outcomeOf(world);
        recorder.endFrame();
        world.frame();
        recorder.endFrame();
        return BestRuns(tw.dataFolder(), course).best(1);
    }
    std::string course; // the world's level key, empty for the first world's
};

struct KeptCase {
    const char* name;
    void (*end)(KeptRunTest&);
    const char* outcome;
    bool cleared;
};

class KeptRun : public KeptRunTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptRun, IsKeptAsClearedOnlyWhenTheLevelWasCleared) {
    const KeptCase& c = GetParam();
    std::string outcome;
    std::optional<GhostPath> kept = play([&] { c.end(*this); }, outcome);
    EXPECT_NE(outcome.find(c.outcome), std::string::npos) << outcome;
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->cleared, c.cleared);
}

INSTANTIATE_TEST_SUITE_P(Ends, KeptRun,
                         ::testing::Values(KeptCase{"retryOnTheGameOverScreen",
                                                    [](KeptRunTest& t) {
                                                        t.gsm->OnGameOver();
                                                        t.menu->Restart();
                                                    },
                                                    ", game over,", false},
                                           KeptCase{"levelCleared",
                                                    [](KeptRunTest& t) {
                                                        t.putBall(120);
                                                        t.gsm->OnGameWin();
                                                    },
                                                    ", cleared,", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another world's level 1 is not the first world's: its run is kept under its own name.
TEST_F(KeptRunTest, AnotherWorldsRunIsKeptForThatWorld) {
    std::string outcome;
    course = "SkyLevel";
    std::optional<GhostPath> kept = play(
        [&] { gsm->OnGameWin(); },
        outcome);
    EXPECT_TRUE(kept.has_value());
    EXPECT_FALSE(BestRuns(tw.dataFolder()).best(1).has_value());
}

} // namespace
