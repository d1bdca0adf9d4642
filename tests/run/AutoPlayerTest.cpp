/*
 * Tests the auto player's jump planning on small hand-built courses, without a scene or physics
 * engine. Helpers fill a Model with ground, spikes and pads; simulate steps a ball through it and
 * plan picks the step to jump at. The first tests pin down the simulated motion, since the later
 * ones use it to judge the plans. The last two cover reuse of a Scratch and the comparison that
 * tells whether a course has changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "run/AutoPlayer.h"

namespace {

// The run scene's figures: ball of radius 0.5 on ground whose top is at -0.5, world gravity 35,
// jumpHeight 2 and JUMP_SPEED 1 (extra pull 1.1).
AutoPlayer::Model course(float speed) {
    AutoPlayer::Model m;
    m.speed = speed;
    m.fall = 35.0f + 1.1f;
    // Takeoff speed comes from world gravity alone: sqrt(2 * 2 * 35) is about 11.83. The extra
    // pull then acts during the flight, so the peak is 140 / (2 * 36.1), about 1.94, a little
    // under the jump height.
    m.takeoff = std::sqrt(2.0f * 2.0f * 35.0f);
    return m;
}

// The box runs from y -1.5 to -0.5, so a ball of radius 0.5 rests on it with its centre at y 0,
// where a default Ball starts rolling.
void ground(AutoPlayer::Model& m, float x0, float x1) { m.ground.push_back({x0, x1, -1.5f, -0.5f}); }

void spike(AutoPlayer::Model& m, float x) {
    // A cube of side 0.6 turned 45 degrees about z, centred 0.25 above the ground top.
    AutoPlayer::Solid s;
    s.centre = {x, -0.25f, 0};
    s.inverse = eng::Rotation::euler({0, 0, 45}).inverse();
    s.half = {0.3f, 0.3f, 0.3f};
    // Half the diagonal of the turned cube is 0.3 * sqrt(2), about 0.424, so 0.43 on each side
    // encloses it.
    s.xMin = x - 0.43f;
    s.xMax = x + 0.43f;
    m.spikes.push_back(s);
}

// A jumpAt of -1 means the ball does not jump. The final false lets the simulation run on through
// landings instead of stopping at the first one.
AutoPlayer::Flight follow(const AutoPlayer::Model& m, int jumpAt, int steps = 400) {
    return AutoPlayer::simulate(m, AutoPlayer::Ball{}, jumpAt, steps, false);
}

} // namespace

TEST(AutoPlayerModel, RollsOnFlatGroundAndFallsIntoAGap) {
    AutoPlayer::Model m = course(12);
    // 400 steps at 12 * 0.02 = 0.24 units cover 96 units, so the ball is still short of the
    // ground's end at 100.
    ground(m, -5, 100);
    EXPECT_EQ(follow(m, -1).fate, AutoPlayer::Fate::Alive);
    EXPECT_EQ(AutoPlayer::plan(m, {}, 125, 1), -1) << "nothing to jump over";

    AutoPlayer::Model gap = course(12);
    ground(gap, -5, 10);
    ground(gap, 14, 100);
    AutoPlayer::Flight f = follow(gap, -1);
    EXPECT_EQ(f.fate, AutoPlayer::Fate::Dead);
    EXPECT_GT(f.end.x, 10.0f);
}

TEST(AutoPlayerModel, AJumpRisesToItsHeightAndLandsAfterItsFlight) {
    AutoPlayer::Model m = course(12);
    ground(m, -5, 100);
    AutoPlayer::Flight f = AutoPlayer::simulate(m, AutoPlayer::Ball{}, 0, 400, true);
    ASSERT_EQ(f.fate, AutoPlayer::Fate::Landed);
    // 2 * sqrt(140) / 36.1 s in the air: 0.655 s, 33 steps of 0.02 s.
    EXPECT_NEAR(f.steps, 33, 1);
    // A jump leaves the forward speed alone: 33 steps of 0.24 carry the ball about 7.9 units.
    EXPECT_NEAR(f.end.x, 12 * 0.02f * f.steps, 1e-3f);
}

TEST(AutoPlayerPlan, JumpsOverWhatKillsAndOnlyWhenItMust) {
    struct Case {
        const char* what;
        float speed;
        float gapFrom, gapTo; // no gap when equal
        float spikeAt;        // none when 0
    };
    const Case cases[] = {
        {"single spike at 12", 12, 0, 0, 15},
        {"single spike at 20", 20, 0, 0, 15},
        {"gap of 4 at 12", 12, 14, 18, 0},
        {"gap of 4 at 20", 20, 14, 18, 0},
        {"gap then spike at 12", 12, 14, 18, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoPlayer::Model m = course(c.speed);
        if (c.gapFrom < c.gapTo) {
            ground(m, -5, c.gapFrom);
            ground(m, c.gapTo, 200);
        } else {
            ground(m, -5, 200);
        }
        if (c.spikeAt > 0)
            spike(m, c.spikeAt);
        // If rolling on were survivable, the jump count at the end would say nothing about the
        // plan.
        ASSERT_EQ(follow(m, -1).fate, AutoPlayer::Fate::Dead) << "the course must need a jump";
        // Play it out: plan each step, jump when the plan says now.
        AutoPlayer::Ball b;
        int jumps = 0;
        // At speed 12 the ball needs 625 steps to reach 150, so the cap of 1500 only ends a run
        // that has stalled.
        for (int step = 0; step < 1500 && b.x < 150; ++step) {
            if (b.canJump) {
                // A plan of 0 means jump now, a positive one means jump later and -1 means no jump
                // is needed. Only 0 is acted on, because the next step on the ground plans afresh.
                // A result of -2 means that no jump gets through.
                int at = AutoPlayer::plan(m, b, 125, 0);
                ASSERT_NE(at, -2) << "no way through at x = " << b.x;
                if (at == 0)
                    ++jumps;
                AutoPlayer::Flight f = AutoPlayer::simulate(m, b, at == 0 ? 0 : -1, 1, false);
                ASSERT_NE(f.fate, AutoPlayer::Fate::Dead) << "died at x = " << b.x;
                b = f.end;
            } else {
                AutoPlayer::Flight f = AutoPlayer::simulate(m, b, -1, 1, false);
                ASSERT_NE(f.fate, AutoPlayer::Fate::Dead) << "died at x = " << b.x;
                b = f.end;
            }
        }
        EXPECT_GE(b.x, 150.0f);
        // Gap and spike together need two jumps: one taken at the edge at 14 lands near 22, short
        // of the spike at 26.
        EXPECT_EQ(jumps, c.gapFrom < c.gapTo && c.spikeAt > 0 ? 2 : 1);
    }
}

TEST(AutoPlayerPlan, SaysSoWhenNothingClearsTheCourse) {
    AutoPlayer::Model m = course(12);
    ground(m, -5, 10);
    ground(m, 30, 100); // 20 units: twice a jump's reach at this speed
    EXPECT_EQ(AutoPlayer::plan(m, {}, 200, 0), -2);
}

TEST(AutoPlayerPlan, APadJumpsTheBallSoItNeedNotPress) {
    AutoPlayer::Model m = course(12);
    ground(m, -5, 13);
    ground(m, 16.5f, 100);
    // The pad lies just before the gap from 13 to 16.5. A bounce as long as a jump, about 7.9
    // units, would carry the ball from 10 to about 18, beyond the far edge.
    m.pads.push_back({10, 11.5f, -0.5f, 0.5f});
    EXPECT_EQ(follow(m, -1).fate, AutoPlayer::Fate::Alive);
    EXPECT_EQ(AutoPlayer::plan(m, {}, 125, 0), -1);
}

TEST(AutoPlayerPlan, AScratchUsedBeforePlansAsAFreshOne) {
    // Courses of the cases above, planned from several places in turn with one scratch: what a
    // plan leaves in it must not sway the next.
    std::vector<AutoPlayer::Model> courses;
    for (float speed : {12.0f, 20.0f}) {
        AutoPlayer::Model gap = course(speed);
        ground(gap, -5, 14);
        ground(gap, 18, 200);
        spike(gap, 26);
        courses.push_back(gap);
        AutoPlayer::Model spikes = course(speed);
        ground(spikes, -5, 200);
        spike(spikes, 15);
        spike(spikes, 21);
        courses.push_back(spikes);
    }
    AutoPlayer::Model none = course(12);
    ground(none, -5, 10);
    ground(none, 30, 100);
    courses.push_back(none);
    // Declared outside both loops, so each plan after the first gets what an earlier start, course
    // or speed left behind.
    AutoPlayer::Scratch shared;
    int planned = 0;
    for (const AutoPlayer::Model& m : courses)
        for (float x : {0.0f, 3.0f, 6.5f, 9.0f}) {
            AutoPlayer::Ball b;
            b.x = x;
            const int fresh = AutoPlayer::plan(m, b, 125, 1);
            EXPECT_EQ(AutoPlayer::plan(m, b, 125, 1, shared), fresh) << "speed " << m.speed << ", x " << x;
            planned += fresh >= 0;
        }
    // Of the 20 plans, more than 4 must ask for a jump; otherwise the comparison might only have
    // matched -1 with -1.
    EXPECT_GT(planned, 4) << "the courses must ask for jumps";
}

TEST(AutoPlayerPlan, ACourseIsTheSameUntilSomethingAheadComesOrGoes) {
    AutoPlayer::Model planned = course(12);
    ground(planned, -5, 10);
    ground(planned, 14, 30);
    spike(planned, 20);
    planned.pads.push_back({24, 25, -0.5f, 0.5f});
    const float behind = 8; // the window's back edge, 3 behind a ball at 11

    struct Case {
        const char* what;
        std::function<void(AutoPlayer::Model&)> change;
        bool same;
    };
    const Case cases[] = {
        {"nothing changed", [](AutoPlayer::Model&) {}, true},
        {"the box still under the ball went", [](AutoPlayer::Model& m) { m.ground.erase(m.ground.begin()); }, false},
        {"a piece came into view", [](AutoPlayer::Model& m) { ground(m, 34, 60); }, false},
        {"a spike came into view", [](AutoPlayer::Model& m) { spike(m, 28); }, false},
        {"a spike ahead went", [](AutoPlayer::Model& m) { m.spikes.clear(); }, false},
        {"a pad ahead went", [](AutoPlayer::Model& m) { m.pads.clear(); }, false},
        {"the ball goes faster", [](AutoPlayer::Model& m) { m.speed = 20; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy, so no change carries over into the next.
        AutoPlayer::Model now = planned;
        c.change(now);
        EXPECT_EQ(AutoPlayer::sameCourse(planned, now, behind), c.same);
    }
    // What the ball has left behind may go; a box reaching past the back edge may not.
    AutoPlayer::Model now = planned;
    now.ground.erase(now.ground.begin());
    // With the back edge moved up to 10.5, the box that ends at 10 lies wholly behind it.
    EXPECT_TRUE(AutoPlayer::sameCourse(planned, now, 10.5f));
    // Past the plan's reach pieces may come and go: nothing there could touch the ball.
    const float reach = 32;
    AutoPlayer::Model far = planned;
    ground(far, 34, 60);
    spike(far, 40);
    EXPECT_TRUE(AutoPlayer::sameCourse(planned, far, behind, reach));
    // Swapping the arguments turns a piece that appeared into one that vanished; beyond the reach
    // neither counts. Without a reach, the same piece at 34 counted as a change in the table
    // above.
    EXPECT_TRUE(AutoPlayer::sameCourse(far, planned, behind, reach));
    AutoPlayer::Model reaching = planned;
    ground(reaching, 31.5f, 60);
    EXPECT_FALSE(AutoPlayer::sameCourse(planned, reaching, behind, reach)) << "a piece starting within reach";
    AutoPlayer::Model lost = planned;
    lost.pads.clear();
    EXPECT_FALSE(AutoPlayer::sameCourse(planned, lost, behind, reach));
}
