/*
 * Checks how frames turn real time into scaled game time and fixed steps. StepCounter samples
 * deltaTime() from both callbacks, because the same call gives the step length in fixedUpdate and
 * the scaled frame length in update. The tests drive World with chosen frame lengths and compare
 * the totals.
 */
#include <gtest/gtest.h>

#include "Probe.h"

using namespace eng;

namespace {
struct StepCounter : Behaviour {
    ENG_COMPONENT(StepCounter)
    int steps = 0;
    float stepDelta = 0;
    float frameDelta = 0;
    void fixedUpdate() override {
        ++steps;
        stepDelta = world().time().deltaTime();
    }
    void update() override { frameDelta = world().time().deltaTime(); }
};
} // namespace

TEST(Time, StepsFollowTheScaledDelta) {
    // Steps are total scaled time over 0.02 s: 100 frames of 0.02 s at scale 0.5 give 1 s, so 50
    // steps. The capped frame gives 1/3 s, which holds 16 whole steps.
    struct Case {
        float scale;
        double real;
        int frames;
        int steps;
        float delta;
    } cases[] = {
        {1, 0.02, 50, 50, 0.02f},
        {1, 1.0 / 60, 60, 50, 1.0f / 60},
        {0.5f, 0.02, 100, 50, 0.01f},
        {0, 0.02, 50, 0, 0},
        {1, 1.0, 1, 16, 1.0f / 3}, // a long frame is capped, then owed steps carry over
    };
    for (const Case& c : cases) {
        World w;
        auto& s = w.createObject().addComponent<StepCounter>();
        w.time().setTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i)
            w.frame(c.real);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " real " << c.real);
        EXPECT_EQ(s.steps, c.steps);
        EXPECT_NEAR(s.frameDelta, c.delta, 1e-6);
        // Without a step stepDelta keeps its initial 0, so there is nothing to compare.
        if (c.steps) {
            EXPECT_FLOAT_EQ(s.stepDelta, 0.02f);
        }
    }
}

TEST(Time, ClocksAndNegativeScale) {
    World w;
    w.time().setTimeScale(-1);
    // A negative scale is not taken over; the clock still runs at 1.
    EXPECT_FLOAT_EQ(w.time().timeScale(), 1);
    w.time().setTimeScale(0);
    w.runFrames(30);
    EXPECT_FLOAT_EQ(w.time().time(), 0);
    // 30 default frames of 1/60 s make 0.5 s of real time, while game time stays at 0.
    EXPECT_NEAR(w.time().realtimeSinceStartup(), 0.5, 1e-5);
    EXPECT_NEAR(w.time().unscaledDeltaTime(), 1.0 / 60, 1e-6);
    EXPECT_EQ(w.time().frameCount(), 30u);
}
