// The real run scene played by the auto-player: near the origin, and far along the endless course
// where course and ball sit hundreds of thousands of units out, as after hours of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/app/Application.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneFiles.h"
#include "platform/physics/Rigidbody.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/services/HeadlessRewardedVideo.h"
#include "platform/store/KeyValueStore.h"
#include "progress/AccessibilityOptions.h"
#include "progress/Checkpoints.h"
#include "progress/GameManager.h"
#include "progress/GameMaster.h"
#include "progress/StoredKeys.h"
#include "run/AutoPlayer.h"
#include "run/BandDeaths.h"
#include "run/BlockController.h"
#include "run/GameSceneManager.h"
#include "run/PlayerController.h"
#include "run/RunComponents.h"

namespace {

/// Gives `world` a store in `data` that plays `level` (with `options` stored, when given), the
/// headless video and the run's content, and loads the run scene with the auto-player set for one
/// run. Null when the content or the scene did not load; else the caller unbinds GameManager's store.
AutoPlayer* loadRun(eng::World& world, const eng::test::TempFolder& data, int level,
                    const AccessibilityOptions* options = nullptr) {
    auto& store = world.provide(std::make_unique<eng::KeyValueStore>(data.path(), world.log()));
    store.setInt(StoredKeys::ItsLeveln, level);
    if (options) {
        EXPECT_TRUE(options->save(store));
    }
    world.provide<eng::RewardedVideo>(std::make_unique<eng::HeadlessRewardedVideo>(
        *eng::HeadlessRewardedVideo::parseMode("ready"), world.log()));
    eng::ComponentRegistry registry;
    eng::Application::registerEngineComponents(registry);
    registerRunComponents(registry);
    if (!eng::installContent(world, BLITZORB_TEST_ASSETS, registry).empty()) {
        ADD_FAILURE() << "the run's content did not install";
        return nullptr;
    }
    world.find<eng::ContentLibrary>()->addAssetRoot(BLITZORB_GENERATED_DIR); // the sounds
    GameManager::UseStore(&store);
    eng::GameObject& holder = world.createObject("AutoPlayer");
    world.dontDestroyOnLoad(holder);
    AutoPlayer& player = holder.addComponent<AutoPlayer>();
    player.runs = 1;
    world.loadScene("Run");
    if (!world.applySceneLoad()) {
        ADD_FAILURE() << "the run scene did not load";
        GameManager::UseStore(nullptr);
        return nullptr;
    }
    return &player;
}

struct RunScene : ::testing::Test {
    eng::test::TempFolder data;
    eng::World world{{.seed = 7, .fixedFrameDelta = 1.0 / 60.0, .logToStderr = false}};
    AutoPlayer* player = nullptr;
    GameSceneManager* gsm = nullptr;
    PlayerController* ball = nullptr;

    ~RunScene() override { GameManager::UseStore(nullptr); }

    /// Loads the endless run with the auto-player and moves its start `far` along x.
    void startAt(float far = 0) {
        player = loadRun(world, data, 0);
        ASSERT_NE(player, nullptr);
        world.frame(); // the start screen: the ball has taken its place
        gsm = world.findWithTag("GM")->getComponent<GameSceneManager>();
        ball = world.findWithTag("Player")->getComponent<PlayerController>();
        if (far == 0)
            return;
        for (const char* name : {"Start", "Ball", "Main Camera"}) {
            eng::GameObject* o = world.findByName(name);
            ASSERT_NE(o, nullptr) << name;
            o->transform().setPosition(o->transform().position() + eng::Vec3{far, 0, 0});
        }
        gsm->layCourseFrom(far + 16);
        GameMaster::Find(world)->lastCheckpointPos3D = ball->transform().position();
    }

    float ballX() const { return ball->transform().position().x; }
};

} // namespace

TEST_F(RunScene, TheAutoPlayerKeepsItsPlanWhileTheCourseGoesAsForeseen) {
    startAt();
    const int frames = 20 * 60;
    world.runFrames(frames);
    AutoPlayer::Run run = player->currentRun();
    ASSERT_EQ(run.outcome, RunOutcome::Running);
    EXPECT_EQ(run.revives, 0);
    EXPECT_FALSE(world.log().contains("not found!")) << "every sound the run plays is in its scene";
    EXPECT_GT(run.jumps, 5);
    // Each jump needs a fresh look before it and a new plan after it; new pieces coming into view
    // need one each. Far fewer than a plan a frame.
    EXPECT_GE(player->plansMade(), 2 * run.jumps);
    EXPECT_LT(player->plansMade(), frames / 4);
}

TEST_F(RunScene, PlayAndReviveGoOnFourHundredThousandUnitsOut) {
    const float far = 400000;
    startAt(far);
    world.runSeconds(25);
    AutoPlayer::Run run = player->currentRun();
    ASSERT_EQ(run.outcome, RunOutcome::Running);
    EXPECT_GT(ballX(), far + 300) << "the ball should have rolled on";
    EXPECT_GT(run.jumps, 5);

    // The ball jumps over every checkpoint from one some way behind it on, and the run ends
    // well past it: the revive brings it back there, on course that still stands.
    eng::Vec3 kept{};
    for (Checkpoints* c : world.findObjectsOfType<Checkpoints>()) {
        eng::Vec3 p = c->transform().position();
        if (p.x < ballX() - 40 && p.x > kept.x)
            kept = p;
    }
    ASSERT_GT(kept.x, far);
    GameMaster& memory = *GameMaster::Find(world);
    memory.lastCheckpointPos3D = kept;
    float reached = 0; // the farthest the ball got
    auto skipNewerCheckpoints = [&](double seconds, float until) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && reached < until; ++i) {
            // Out of the physics at once: a destroyed trigger still fires until the frame ends.
            for (Checkpoints* c : world.findObjectsOfType<Checkpoints>())
                if (c->transform().position().x > kept.x) {
                    c->gameObject().setActive(false);
                    world.destroy(&c->gameObject());
                }
            world.frame();
            reached = std::max(reached, ballX());
        }
    };
    // On until the course at that checkpoint is due for removal behind the ball.
    skipNewerCheckpoints(20, kept.x + gsm->FARTHEST_BLOCK_DISTANCE + 20);
    ASSERT_EQ(memory.lastCheckpointPos3D, kept);
    const float end = ballX();
    ASSERT_GT(end - kept.x, gsm->FARTHEST_BLOCK_DISTANCE + 10);

    const int revives = player->currentRun().revives;
    gsm->OnGameOver();
    reached = 0;
    skipNewerCheckpoints(12, end + 40);
    run = player->currentRun();
    EXPECT_EQ(run.outcome, RunOutcome::Running);
    EXPECT_GT(run.revives, revives);
    EXPECT_LE(run.revives, revives + 2) << "revives that die again at once";
    EXPECT_GT(reached, end + 40) << "the revived ball should roll on past where the run ended";
}

namespace {

struct Played {
    std::vector<std::string> course; ///< every piece laid, both rows, in the order laid
    RunOutcome outcome = RunOutcome::Running;
    int revives = 0;
};

/// Plays `level` of the run scene with the auto-player at one frame delta until the run ends or
/// `seconds` of game time pass.
Played playLevel(int level, double frameDelta, double seconds) {
    eng::test::TempFolder data;
    eng::World world{{.seed = 3, .fixedFrameDelta = frameDelta, .logToStderr = false}};
    Played out;
    AutoPlayer* player = loadRun(world, data, level);
    if (!player)
        return out;
    std::unordered_set<eng::ObjectId> seen;
    const int frames = static_cast<int>(seconds / frameDelta);
    for (int i = 0; i < frames; ++i) {
        world.frame();
        if (eng::GameObject* gm = world.findWithTag("GM"))
            if (auto* gsm = gm->getComponent<GameSceneManager>())
                for (const auto& h : gsm->laidBlocks())
                    if (BlockController* b = h.get())
                        if (seen.insert(b->gameObject().id()).second)
                            out.course.push_back(b->gameObject().name());
        if (player->currentRun().outcome != RunOutcome::Running)
            break;
    }
    out.outcome = player->currentRun().outcome;
    out.revives = player->currentRun().revives;
    GameManager::UseStore(nullptr);
    return out;
}

} // namespace

// The same seed deals the same course and the auto-player clears it alike at 30, 60 and 144
// frames a second: neither the course nor the ball's jumps depend on the frame rate.
TEST(RunAtFrameRates, SameSeedSameCourseSameClearAtThirtySixtyAndHundredFortyFour) {
    struct Level {
        int level;
        double seconds; // enough to reach its finish
    };
    for (const Level l : {Level{3, 40}, Level{15, 100}}) {
        const int level = l.level;
        SCOPED_TRACE(level);
        const Played at60 = playLevel(level, 1.0 / 60, l.seconds);
        ASSERT_EQ(at60.outcome, RunOutcome::Cleared);
        ASSERT_GT(at60.course.size(), 10u);
        for (double delta : {1.0 / 30, 1.0 / 144}) {
            SCOPED_TRACE(delta);
            const Played other = playLevel(level, delta, l.seconds);
            EXPECT_EQ(other.outcome, RunOutcome::Cleared);
            EXPECT_EQ(other.revives, at60.revives);
            // Up to the shorter of the two: a clear a frame later may lay one more piece.
            const size_t n = std::min(other.course.size(), at60.course.size());
            EXPECT_GE(n + 2, at60.course.size());
            EXPECT_EQ(std::vector<std::string>(other.course.begin(), other.course.begin() + static_cast<long>(n)),
                      std::vector<std::string>(at60.course.begin(), at60.course.begin() + static_cast<long>(n)));
        }
    }
}

namespace {

struct Watched {
    std::vector<eng::Vec3> ball, camera; ///< every frame
    AutoPlayer::Run run;
    float largestShake = 0, flattest = 1;
};

/// Plays the endless run with its draw lists built, as a window would, throwing the ball out of
/// bounds after a few seconds; with or without reduced motion.
Watched watchRun(bool reduceMotion) {
    eng::test::TempFolder data;
    eng::World world{{.seed = 5, .fixedFrameDelta = 1.0 / 60.0, .logToStderr = false}};
    world.system<eng::RenderSystem>().keepDrawLists(true);
    AccessibilityOptions options;
    options.reduceMotion = reduceMotion;
    Watched out;
    AutoPlayer* player = loadRun(world, data, 0, &options);
    if (!player)
        return out;
    for (int i = 0; i < 12 * 60; ++i) {
        world.frame();
        eng::GameObject* ball = world.findWithTag("Player");
        eng::Camera* cam = eng::Camera::main(world);
        if (!ball || !cam)
            break;
        if (i == 6 * 60)
            ball->transform().setPosition(ball->transform().position() + eng::Vec3{0, -20, 0});
        out.ball.push_back(ball->transform().position());
        out.camera.push_back(cam->transform().position());
        out.largestShake = std::max(out.largestShake, cam->viewOffset.length());
        if (eng::GameObject* body = world.findByName("Body"))
            out.flattest = std::min(out.flattest, body->transform().localScale().y);
    }
    out.run = player->currentRun();
    GameManager::UseStore(nullptr);
    return out;
}

} // namespace

// The landing squash and the death's shake are for the eye only: with them and without them
// (reduced motion) one seed plays the same run, frame by frame, through a death and a revive.
TEST(RunLook, ReducedMotionPlaysTheSameRunFrameByFrame) {
    const Watched lively = watchRun(false), still = watchRun(true);
    EXPECT_GT(lively.largestShake, 0.05f) << "the death should have shaken the picture";
    EXPECT_LT(lively.flattest, 0.9f) << "a landing should have squashed the ball";
    EXPECT_EQ(still.largestShake, 0.0f);
    EXPECT_EQ(still.flattest, 1.0f);
    EXPECT_GE(lively.run.revives, 1);
    ASSERT_EQ(lively.ball.size(), still.ball.size());
    for (size_t i = 0; i < lively.ball.size(); ++i) {
        ASSERT_EQ(lively.ball[i], still.ball[i]) << "frame " << i;
        ASSERT_EQ(lively.camera[i], still.camera[i]) << "frame " << i;
    }
    EXPECT_EQ(lively.run.score, still.run.score);
    EXPECT_EQ(lively.run.coins, still.run.coins);
    EXPECT_EQ(lively.run.jumps, still.run.jumps);
    EXPECT_EQ(lively.run.outcome, still.run.outcome);
}

// A person presses a little after the moment the plan chose: the plan must leave room for that.
TEST_F(RunScene, EveryPressATenthOfASecondLateStillClearsTheCourse) {
    startAt();
    player->pressDelay = [](int) { return 0.1; };
    world.runFrames(30 * 60);
    AutoPlayer::Run run = player->currentRun();
    EXPECT_EQ(run.outcome, RunOutcome::Running);
    EXPECT_EQ(run.revives, 0);
    EXPECT_GT(run.jumps, 10);
    EXPECT_GT(ballX(), 500);
}

// Presses far too late die on the course; each death counts in the band of the piece it came on.
TEST_F(RunScene, DeathsCountInTheBandOfThePieceTheBallDiedOn) {
    eng::GameObject& counter = world.createObject("Band Deaths");
    world.dontDestroyOnLoad(counter);
    const BandDeaths& tally = counter.addComponent<BandDeaths>();
    startAt();
    player->pressDelay = [](int) { return 0.35; };
    world.runFrames(40 * 60);
    AutoPlayer::Run run = player->currentRun();
    ASSERT_GT(run.revives, 1);
    int deaths = tally.deathsElsewhere();
    for (int band = 0; band < BandDeaths::kBands; ++band) {
        const BandDeaths::Tally& t = tally.bands()[static_cast<size_t>(band)];
        deaths += t.deaths;
        if (t.deaths > 0) {
            EXPECT_GT(t.pieces, 0) << BandDeaths::bandName(band);
        }
    }
    EXPECT_EQ(deaths, run.revives + (run.outcome == RunOutcome::GameOver ? 1 : 0));
    EXPECT_EQ(tally.deathsElsewhere(), 0) << "the endless course is all band pieces";
    EXPECT_GT(tally.bands()[0].pieces, 0) << "the endless course starts very easy";
    EXPECT_EQ(tally.bands()[4].pieces, 0) << "and never reaches very hard";
    const auto& lines = world.log().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Death ("); }),
              deaths);
}

namespace {

/// Counts the physics steps of each frame.
class StepCount final : public eng::Behaviour {
public:
    ENG_COMPONENT(StepCount)
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

} // namespace

// From a Space press to the picture: the frame whose physics steps take the press draws the ball
// risen (the frames before it, with no step, draw it where it rolled), at any frame rate.
TEST(RunJumpOnScreen, TheFirstFrameWithAStepAfterThePressDrawsTheLift) {
    for (double delta : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE(delta);
        eng::test::TempFolder data;
        eng::World world{{.seed = 3, .fixedFrameDelta = delta, .logToStderr = false}};
        world.system<eng::RenderSystem>().keepDrawLists(true);
        auto& store = world.provide(std::make_unique<eng::KeyValueStore>(data.path(), world.log()));
        store.setInt(StoredKeys::ItsLeveln, 0);
        world.provide<eng::RewardedVideo>(std::make_unique<eng::HeadlessRewardedVideo>(
            *eng::HeadlessRewardedVideo::parseMode("ready"), world.log()));
        eng::ComponentRegistry registry;
        eng::Application::registerEngineComponents(registry);
        registerRunComponents(registry);
        ASSERT_TRUE(eng::installContent(world, BLITZORB_TEST_ASSETS, registry).empty());
        world.find<eng::ContentLibrary>()->addAssetRoot(BLITZORB_GENERATED_DIR);
        GameManager::UseStore(&store);
        world.loadScene("Run");
        ASSERT_TRUE(world.applySceneLoad()) << (world.log().lines().empty() ? "" : world.log().lines().back());
        world.frame();
        auto* gsm = world.findWithTag("GM")->getComponent<GameSceneManager>();
        ASSERT_TRUE(gsm->callOperation("StartGame"));
        PlayerController* ball = gsm->player.get();
        ASSERT_NE(ball, nullptr);
        eng::MeshRenderer* body = ball->meshColor.get();
        ASSERT_NE(body, nullptr);
        auto& counter = world.createObject("Steps").addComponent<StepCount>();
        // The ball's own draw in the frame just drawn: the mesh at its body's place in x and z.
        auto drawnHeight = [&]() -> float {
            const eng::Vec3 at = body->transform().position();
            for (const eng::MeshDraw& d : world.system<eng::RenderSystem>().lastFrame().meshes)
                if (d.mesh == body->drawnMesh() && std::abs(d.model.m[12] - at.x) < 1e-3f && std::abs(d.model.m[14] - at.z) < 1e-3f)
                    return d.model.m[13];
            ADD_FAILURE() << "the ball was not drawn";
            return 0;
        };
        world.runSeconds(0.4); // rolling on the start's flat ground
        ASSERT_TRUE(ball->canJump);
        const float rest = drawnHeight();
        eng::Input& in = world.system<eng::InputSystem>().input();
        in.push(eng::InputEvent::keyDown(eng::Key::Space));
        for (int frame = 0;; ++frame) {
            ASSERT_LT(frame, 8) << "no physics step came";
            counter.steps = 0;
            world.frame();
            if (frame == 0)
                in.push(eng::InputEvent::keyUp(eng::Key::Space));
            if (counter.steps == 0) {
                EXPECT_FLOAT_EQ(drawnHeight(), rest) << "frame " << frame << " had no step";
                continue;
            }
            EXPECT_GT(drawnHeight(), rest + 0.1f) << "frame " << frame << " took the press but drew no lift";
            break;
        }
        GameManager::UseStore(nullptr);
    }
}
