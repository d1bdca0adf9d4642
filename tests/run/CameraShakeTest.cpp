#include "RunFixture.h"

#include "platform/physics/Collision.h"
#include "progress/AccessibilityOptions.h"
#include "run/CameraShake.h"
#include "run/SpikeController.h"

using namespace run_test;

namespace {

struct CameraShakeTest : RunTest, ::testing::WithParamInterface<bool> {
    CameraShakeTest() { useCourse(); }
};

// A death on a spike shakes the picture for a moment, through the game over's stopped clock, and
// never the camera's place; with reduced motion the picture stays still.
TEST_P(CameraShakeTest, DeathShakesTheViewOnlyUnlessMotionIsReduced) {
    const bool reduced = GetParam();
    AccessibilityOptions options;
    options.reduceMotion = reduced;
    ASSERT_TRUE(options.save(tw.store()));
    CameraShake* shake = nullptr;
    build([&] {
        gsm->xPlayerCamOffset = 3;
        gsm->yPlayerCamOffset = 1;
        gsm->zPlayerCamOffset = -10;
        shake = &camera->gameObject().addComponent<CameraShake>();
    });
    world.frame();
    startRun();
    world.runFrames(10);

    auto& spike = world.createObject("Spike");
    spike.addComponent<eng::BoxCollider>();
    spike.addComponent<SpikeController>();
    eng::Collision c;
    c.collider = spike.getComponent<eng::Collider>();
    c.gameObject = &spike;
    ball->onCollisionEnter(c);

    float largest = 0;
    bool timeStopped = false;
    for (int i = 0; i < 120; ++i) {
        world.frame();
        const eng::Vec3 p = ball->transform().position();
        if (!gsm->gameOver) { // the camera keeps following the ball, unshaken
            ASSERT_FLOAT_EQ(camera->transform().position().x, p.x + 3);
            ASSERT_FLOAT_EQ(camera->transform().position().y, p.y + 1);
        }
        largest = std::max(largest, camera->viewOffset.length());
        timeStopped = timeStopped || world.time().timeScale() == 0;
        if (i == 5 && !reduced) {
            EXPECT_GT(camera->viewOffset.length(), 0.0f);
        }
    }
    EXPECT_TRUE(timeStopped);
    if (reduced)
        EXPECT_EQ(largest, 0.0f);
    else
        EXPECT_GT(largest, shake->amplitude * 0.5f);
    EXPECT_EQ(camera->viewOffset, (eng::Vec3{}));
    EXPECT_FALSE(shake->shaking());

    // A fall that ends the run shakes it too (once, however long the ball stays out).
    gsm->ResetScore();
    world.runFrames(5);
    putBall(ball->transform().position().x, gsm->OutOfBounds_min - 5);
    world.frame();
    EXPECT_TRUE(gsm->gameOver);
    EXPECT_EQ(shake->shaking(), !reduced);
    world.runFrames(60); // on the stopped clock of the game over
    EXPECT_FALSE(shake->shaking());
    EXPECT_EQ(camera->viewOffset, (eng::Vec3{}));
}

INSTANTIATE_TEST_SUITE_P(Motion, CameraShakeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Reduced" : "Full"; });

} // namespace
