/*
 * Pins down where the run camera ends up: on the ball plus its offsets, part of the way there in a
 * short frame, drifting on a stopped clock, or scrolling by itself and ending the run. Some tests
 * build the scene, start the run and let the world's frames drive the director; others call one
 * camera operation directly, so the result comes from a single known step.
 */
#include "RunFixture.h"

#include "platform/render/RenderSystem.h"
#include "run/CameraMovement.h"

using namespace run_test;

namespace {

struct CameraTest : RunTest {
    CameraTest() { useCourse(); }
};

TEST_F(CameraTest, AtSixtyFramesASecondTheCameraSitsOnTheBallPlusOffsets) {
    build([&] {
        gsm->xPlayerCamOffset = 3;
        gsm->yPlayerCamOffset = 1;
        gsm->zPlayerCamOffset = -10;
    });
    world.frame();
    startRun();
    for (int i = 0; i < 30; ++i) {
        // The ball is read after the frame, so the equalities hold only if the camera moves after
        // the ball has advanced.
        world.frame();
        eng::Vec3 p = ball->transform().position();
        ASSERT_FLOAT_EQ(camera->transform().position().x, p.x + 3);
        ASSERT_FLOAT_EQ(camera->transform().position().y, p.y + 1);
        ASSERT_FLOAT_EQ(camera->transform().position().z, p.z - 10);
    }
    EXPECT_GT(ball->transform().position().x, 5);
}

// The run camera as the run scene sets it up: from an upright phone (9:21) to an ultra-wide window
// (21:9) the ball is on screen with course ahead of it to react to.
TEST_F(CameraTest, EveryAspectShowsTheBallAndTheCourseAhead) {
    build([&] {
        gsm->xPlayerCamOffset = 5;
        gsm->yPlayerCamOffset = 2.2f;
        gsm->zPlayerCamOffset = -13;
    });
    camera->fieldOfView = 55;
    camera->fitAspect = 16.0f / 9.0f;
    camera->transform().setRotation(eng::Rotation::euler(6, 0, 0));
    world.frame();
    startRun();
    world.runFrames(20);
    const eng::Vec3 p = ball->transform().position();
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{540, 1260}, Case{540, 960}, Case{720, 960}, Case{1280, 720}, Case{2100, 900}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        world.system<eng::RenderSystem>().setScreenSize(c.w, c.h);
        // The depth test rejects points behind the camera, which could still project to
        // coordinates inside the window.
        auto onScreen = [&](eng::Vec3 at) {
            eng::Vec3 s = camera->worldToScreenPoint(at);
            return s.z > 0 && s.x >= 0 && s.x <= static_cast<float>(c.w) && s.y >= 0 && s.y <= static_cast<float>(c.h);
        };
        EXPECT_TRUE(onScreen(p + eng::Vec3{-0.5f, 0, 0})); // the ball, its back included
        EXPECT_TRUE(onScreen(p + eng::Vec3{15, 0, 0}));    // three quarters of a second ahead at 20 u/s
        EXPECT_TRUE(onScreen(p + eng::Vec3{0, 3, 0}));     // the top of a jump
    }
}

TEST_F(CameraTest, AShortFrameCoversPartOfTheGap) {
    eng::test::TestWorld fast(1, 0.005);
    // The fixture's world runs 1/60-s frames; drive the operation with a 0.005-s frame instead.
    GameManager::UseStore(&fast.store());
    auto& cam = fast->createObject("Cam");
    auto& camera2 = cam.addComponent<eng::Camera>();
    auto& p = fast->createObject("Ball");
    auto& b = p.addComponent<PlayerController>();
    auto& gm = fast->createObject("GM");
    auto& director = gm.addComponent<GameSceneManager>();
    director.mainCamera = &camera2;
    director.player = &b;
    b.setEnabled(false);
    fast->frame();
    p.transform().setPosition({10, 4, 0});
    // The step covers rate × delta of the gap: 0.5 of 10 gives 5, and 0.525 of 4 gives 2.1. In a
    // 1/60-s frame the x rate gives about 1.67, which has to be cut to 1 for the camera to sit
    // exactly on the ball.
    director.CameraFunction();
    EXPECT_FLOAT_EQ(cam.transform().position().x, 5);      // x rate 100: factor 0.5
    EXPECT_FLOAT_EQ(cam.transform().position().y, 2.1f);   // y rate 105: factor 0.525
}

TEST_F(CameraTest, AtTimeScaleZeroTheCameraMovesByItsOwnOffsets) {
    build();
    world.frame();
    startRun();
    camera->transform().setPosition({0, 0, 0});
    gsm->xCamOffset = 0.5f;
    gsm->yCamOffset = -1;
    world.time().setTimeScale(0);
    world.frame();
    world.frame();
    world.frame();
    // Each frame: lerp(c + offset, target, 0) = c + offset.
    EXPECT_FLOAT_EQ(camera->transform().position().x, 1.5f);
    EXPECT_FLOAT_EQ(camera->transform().position().y, -3.0f);
}

TEST_F(CameraTest, ScrollingCameraEndsTheRunWhenTheBallFallsBehindOrOutOfItsBand) {
    struct Case {
        eng::Vec3 ball;
        bool ends;
    };
    // With the camera at x 10 and a DeathOffset of -5, the ball may trail to about 5: 20 is well
    // ahead, 4 is too far behind. The last two keep x at 20, so only their height can end the run.
    const Case cases[] = {{{20, 0, 0}, false}, {{4, 0, 0}, true}, {{20, -12.5f, 0}, true}, {{20, 15.5f, 0}, true}};
    for (const Case& c : cases) {
        build([&] {
            gsm->DeathOffset = -5;
            gsm->SpeedOffset = 100;
            gsm->CamSpeed = 6;
            gsm->CamSpeedMultiplier = 2;
        });
        world.frame();
        camera->transform().setPosition({10, 0, 0});
        ball->transform().setPosition(c.ball);
        gsm->CameraMove();
        EXPECT_EQ(gsm->gameOver, c.ends);
        // Scrolled by CamSpeed × delta; the director's own x (0) is clamped up to the camera's.
        EXPECT_FLOAT_EQ(camera->transform().position().x, 10 + 6 * world.time().deltaTime());
        for (auto* o : world.sceneObjects())
            world.destroy(o);
        // A game over stops the clock; left at 0, the next case would get a zero delta and not
        // scroll.
        world.time().setTimeScale(1);
        world.frame();
    }
}

TEST_F(CameraTest, CameraRollSwingsToItsAmplitudeAndBack) {
    build();
    auto& roller = world.createObject("Roll").addComponent<CameraMovement>();
    roller.speed = 10;
    roller.speed2 = 5;
    // Takes an absolute world time and simulates only what remains until then, so the calls below
    // must go forward in time.
    auto rollAt = [&](double t) {
        tw.simulate(t - world.time().timeAsDouble());
        return camera->transform().eulerAngles().z;
    };
    // The figures fit a swing of speed degrees at speed2 degrees a second: 10 / 5 = 2 s up and 2 s
    // back.
    EXPECT_NEAR(rollAt(1), 5, 0.2);
    EXPECT_NEAR(rollAt(2), 10, 0.2);
    EXPECT_NEAR(rollAt(3), 5, 0.2);
    EXPECT_NEAR(std::fmod(rollAt(4) + 360, 360), 0, 0.2);
    EXPECT_EQ(roller.player.get(), ball);
}

} // namespace
