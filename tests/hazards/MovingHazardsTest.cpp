/*
 * Checks the motion of the moving obstacles: patrolling blocks and spikes, swinging axes,
 * rotators, pulsing columns, a rolling boulder and a follower. The tests run frames of a simulated
 * world and compare positions, speeds or angles with values worked out from the rates and the
 * elapsed time, within a tolerance of a few steps at most. Patrols and pendulums act through a
 * rigid body, which has to be on the object, and they settle their starting direction in the first
 * frame, so a frame runs before it is read. Random choices are either pinned by the range or
 * sampled repeatedly.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "HazardsFixture.h"
#include "hazards/BlockMovesHorizontal.h"
#include "hazards/BlockMovesVertical.h"
#include "hazards/Boulder.h"
#include "hazards/CubeScaler.h"
#include "hazards/PendulumAxe.h"
#include "hazards/Rotator.h"
#include "hazards/SpikeHorizontal.h"
#include "hazards/SpikeVertical.h"
#include "hazards/TransformController.h"
#include "platform/core/MathUtil.h"
#include "platform/scene/Transform.h"

using hazards_test::HazardsTest;

namespace {

// Adds a patrol of the named class with its body; the block range applies to blocks only.
PatrolMover& addPatrol(eng::GameObject& o, const std::string& type, float lo = 0, float hi = 1) {
    if (type == "BlockMovesHorizontal") {
        auto& p = o.addComponent<BlockMovesHorizontal>();
        p.minRandomRange = lo, p.maxRandomRange = hi;
        return p;
    }
    if (type == "BlockMovesVertical") {
        auto& p = o.addComponent<BlockMovesVertical>();
        p.minRandomRange = lo, p.maxRandomRange = hi;
        return p;
    }
    if (type == "SpikeHorizontal")
        return o.addComponent<SpikeHorizontal>();
    // Any name other than the three above ends up here as a vertical spike.
    return o.addComponent<SpikeVertical>();
}

eng::Vec3 axisOf(const std::string& type) {
    // The horizontal patrols run along z, not x. A name without "Horizontal" is taken as vertical
    // and gets y.
    return type.find("Horizontal") != std::string::npos ? eng::Vec3{0, 0, 1} : eng::Vec3{0, 1, 0};
}

} // namespace

TEST_F(HazardsTest, APatrolBlocksFirstDirectionFollowsTheScenesDrawRange) {
    // The first direction depends on how a draw from the range compares with one half. From 0.6 to
    // 1 it is above half in every draw, from 0 to 0.5 in none, so the sign is certain although the
    // draw is random. The range 0.5 to 0.5 pins the tie itself.
    struct Case {
        const char* type;
        float lo, hi;
        float sign;
    } cases[] = {
        {"BlockMovesHorizontal", 0.6f, 1, +1}, {"BlockMovesHorizontal", 0, 0.5f, -1},
        {"BlockMovesVertical", 0.6f, 1, +1},   {"BlockMovesVertical", 0, 0.5f, -1},
        {"BlockMovesVertical", 0.5f, 0.5f, -1}, // exactly one half goes against the axis
    };
    for (const Case& c : cases) {
        // Each new object draws again, so a sign that was right only by luck would show up over
        // the repeats.
        for (int i = 0; i < 5; ++i) {
            auto& o = world.createObject();
            floatingBody(o);
            PatrolMover& p = addPatrol(o, c.type, c.lo, c.hi);
            tw.frames(1);
            EXPECT_EQ(p.direction, axisOf(c.type) * c.sign) << c.type << " [" << c.lo << ", " << c.hi << "]";
        }
    }
}

TEST_F(HazardsTest, PatrolSpikesStartEitherWayAlongTheirAxis) {
    for (const char* type : {"SpikeHorizontal", "SpikeVertical"}) {
        // If both ways are equally likely, five or fewer out of 40 on one side comes up about once
        // in 700,000 runs, so the bounds below leave room for chance and still catch a one-sided
        // draw.
        int along = 0, against = 0;
        for (int i = 0; i < 40; ++i) {
            auto& o = world.createObject();
            floatingBody(o);
            PatrolMover& p = addPatrol(o, type);
            tw.frames(1);
            if (p.direction == axisOf(type))
                ++along;
            else if (p.direction == -axisOf(type))
                ++against;
        }
        // The sum excludes a third outcome, such as a zero direction or one along another axis.
        EXPECT_EQ(along + against, 40) << type;
        EXPECT_GT(along, 5) << type;
        EXPECT_GT(against, 5) << type;
    }
}

TEST_F(HazardsTest, APatrolAcceleratesOneWayThenStopsDeadAndAcceleratesBack) {
    for (const char* type : {"BlockMovesHorizontal", "BlockMovesVertical", "SpikeHorizontal", "SpikeVertical"}) {
        auto& o = world.createObject(type);
        eng::Rigidbody& body = floatingBody(o, 2);
        PatrolMover& p = addPatrol(o, type, 0.6f, 1);
        // Each frame's push is force x frame delta, felt for one physics step (0.02 s): a second of
        // pushing changes the speed by PATROL_FORCE x 0.02 / mass, 0.4 u/s here.
        p.PATROL_FORCE = 40;
        tw.frames(1);
        // The range given above fixes the start of the blocks only; spikes draw theirs freely. The
        // speeds below are therefore measured along the drawn direction instead of a fixed axis.
        const eng::Vec3 first = p.direction;
        tw.simulate(0.5);
        // The first direction has length 1, so this dot product is the speed along it, with its
        // sign.
        const float along = [&] { eng::Vec3 v = body.velocity(); return v.x * first.x + v.y * first.y + v.z * first.z; }();
        // Half a second of pushing at 0.4 u/s gained per second gives 0.2 u/s.
        EXPECT_NEAR(along, 0.4f * 0.5f, 0.02f) << type;
        // Past the reversal at 1 s the push runs the other way, from rest.
        tw.simulate(0.75);
        EXPECT_EQ(p.direction, -first) << type;
        const eng::Vec3 v = body.velocity();
        const float back = v.x * first.x + v.y * first.y + v.z * first.z;
        EXPECT_LT(back, 0) << type;
        // 1.25 s have passed, 0.25 s of them after the reversal, so the speed is -0.1 u/s. Had the
        // body kept its 0.4 u/s through the reversal, it would still be moving forwards at 0.3.
        EXPECT_NEAR(back, -0.4f * 0.25f, 0.02f) << type;
        world.destroy(&o);
        tw.frames(1);
    }
}

TEST_F(HazardsTest, APatrolSwitchedOffNeitherCountsNorPushes) {
    auto& o = world.createObject();
    eng::Rigidbody& body = floatingBody(o);
    auto& p = o.addComponent<BlockMovesVertical>();
    p.patrol = false;
    // A start value other than 0 tells a timer left alone from one that was reset. The two seconds
    // below are longer than a patrol leg, so a running patrol would have changed it.
    p.patrolTimer = 0.25f;
    tw.simulate(2);
    EXPECT_EQ(p.patrolTimer, 0.25f);
    EXPECT_EQ(body.velocity(), (eng::Vec3{0, 0, 0}));
}

TEST_F(HazardsTest, AFrameLongerThanThePatrolTimeReversesOnceAndDropsTheExcess) {
    // Frames of 0.25 s against a patrol time of 0.1 s: each frame overshoots by 0.15 s and spans
    // two whole legs. One reversal per frame is expected, with the timer back at 0 and not at the
    // 0.15 left over.
    eng::test::TestWorld slow(1, 0.25);
    auto& o = slow->createObject();
    auto& body = o.addComponent<eng::Rigidbody>();
    body.setUseGravity(false);
    auto& p = o.addComponent<BlockMovesHorizontal>();
    p.PATROL_TIME = 0.1f;
    slow.frames(1); // first frame: direction drawn, then a frame step
    const eng::Vec3 d = p.direction;
    EXPECT_EQ(p.patrolTimer, 0.0f);
    slow.frames(1);
    // One flip per frame gives the opposite direction; a flip for each of the two legs that fit
    // into the frame would have given the same one again.
    EXPECT_EQ(p.direction, -d);
    EXPECT_EQ(p.patrolTimer, 0.0f);
}

TEST_F(HazardsTest, PatrolsAndPendulumsWithoutABodyDoNothing) {
    auto& o = world.createObject();
    auto& p = o.addComponent<SpikeVertical>();
    auto& axe = o.addComponent<PendulumAxe>();
    // Three seconds is enough for either component to reach a reversal. Timers still at 0 show
    // that neither gets as far as counting without a body.
    tw.simulate(3);
    EXPECT_EQ(p.patrolTimer, 0.0f);
    EXPECT_EQ(axe.patrolTimer, 0.0f);
    EXPECT_EQ(o.transform().position(), (eng::Vec3{0, 0, 0}));
    EXPECT_LT(eng::Rotation::angle(o.transform().rotation(), eng::Rotation::identity()), 1e-3f);
}

TEST_F(HazardsTest, APendulumSwingsTwoHundredDegreesAboutXAndBackWhateverSpeedXHolds) {
    auto& o = world.createObject();
    eng::Rigidbody& body = floatingBody(o);
    // A kinematic body is not moved by forces or contacts, so any turn seen below comes from the
    // pendulum itself.
    body.setKinematic(true);
    auto& axe = o.addComponent<PendulumAxe>();
    axe.speedX = 500; // not read
    tw.frames(1);
    // The rate about x is 100 degrees a second either way, in spite of the 500 set above. The
    // samples below are worked out from it, so the test stops here if it differs.
    ASSERT_EQ(std::fabs(axe.m_EulerAngleVelocity.x), 100.0f);
    EXPECT_EQ(axe.m_EulerAngleVelocity.y, 0.0f);
    EXPECT_EQ(axe.m_EulerAngleVelocity.z, 0.0f);
    // The first swing may go either way, so the expected angles take its sign.
    const float sense = axe.m_EulerAngleVelocity.x > 0 ? 1.0f : -1.0f;
    const eng::Rotation start = o.transform().rotation();
    // The angle swept from the start and the sense of the turn about x, at game times.
    struct Sample {
        // At 100 degrees a second and a reversal every 2 s, the swing reaches 200 degrees at 2 s,
        // is back at 100 at 3 s and at 0 at 4 s, and then starts out the same way again.
        double at;
        float degrees;
    } samples[] = {{0.5, 50}, {1.0, 100}, {2.0, 200}, {3.0, 100}, {4.0, 0}, {5.0, 100}};
    double now = world.time().timeAsDouble();
    for (const Sample& s : samples) {
        // The time left is worked out from the world's clock, so the rounding of one sample to
        // whole frames does not carry over to the next.
        tw.simulate(s.at - now);
        now = world.time().timeAsDouble();
        const eng::Rotation r = o.transform().rotation();
        // Whole rotations are compared, because an angle between two rotations does not exceed 180
        // degrees: a swing of 200 would read as 160. The 6 degrees allowed are what the pendulum
        // turns in 0.06 s.
        EXPECT_LT(eng::Rotation::angle(start * eng::Rotation::euler(sense * s.degrees, 0, 0), r), 6.0f) << "at " << s.at;
        // Only x turns: the x axis stays put.
        const eng::Vec3 x = r * eng::Vec3{1, 0, 0};
        EXPECT_NEAR(x.x, 1.0f, 1e-3f) << "at " << s.at;
    }
}

TEST_F(HazardsTest, APendulumsYAndZRatesAddToItsTurn) {
    auto& o = world.createObject();
    floatingBody(o).setKinematic(true);
    auto& axe = o.addComponent<PendulumAxe>();
    // Both rates are set before the first frame, which takes them over into the velocity checked
    // below.
    axe.speedY = 30;
    axe.speedZ = -20;
    tw.frames(1);
    EXPECT_EQ(axe.m_EulerAngleVelocity.y, 30.0f);
    EXPECT_EQ(axe.m_EulerAngleVelocity.z, -20.0f);
    tw.simulate(2.1); // past the first reversal every rate flips
    EXPECT_EQ(axe.m_EulerAngleVelocity.y, -30.0f);
    EXPECT_EQ(axe.m_EulerAngleVelocity.z, 20.0f);
}

TEST_F(HazardsTest, ARotatorTurnsAtItsRatesPerSecond) {
    // Each case turns about one axis only, so the order in which the three angles are applied does
    // not matter.
    struct Case {
        eng::Vec3 speed;
        eng::Vec3 afterHalfSecond;
    } cases[] = {
        {{0, 90, 0}, {0, 45, 0}},
        {{0, 0, -40}, {0, 0, -20}},
        {{60, 0, 0}, {30, 0, 0}},
    };
    for (const Case& c : cases) {
        auto& o = world.createObject();
        auto& r = o.addComponent<Rotator>();
        r.speedX = c.speed.x, r.speedY = c.speed.y, r.speedZ = c.speed.z;
        const double from = world.time().timeAsDouble();
        tw.simulate(0.5);
        // The simulation runs in whole frames and may not stop at exactly 0.5 s. The strict
        // comparison uses the time that really passed; the one with the table's angles allows a
        // degree more. At 90 degrees a second, 0.02 s is already 1.8 degrees.
        const double ran = world.time().timeAsDouble() - from;
        const eng::Rotation expected = eng::Rotation::euler(c.speed * static_cast<float>(ran));
        EXPECT_LT(eng::Rotation::angle(o.transform().rotation(), expected), 2.0f);
        EXPECT_LT(eng::Rotation::angle(o.transform().rotation(), eng::Rotation::euler(c.afterHalfSecond)), 3.0f);
        world.destroy(&o);
    }
    EXPECT_EQ(Rotator{}.speedX, 200.0f);
}

TEST(CubeScalerPulse, HeightFollowsThePingPongOfTheGameClock) {
    struct Case {
        // The height is the start height plus a value running up and down between 0 and
        // scaleHeight - 1. For 3, 2, 1 that span is 2, so the height is 2 at 0 s, 4 at 2 s and 2
        // again at 4 s. The speed multiplies the clock: half a second at speed 3 counts as 1.5,
        // which gives 1 + 1.5 = 2.5.
        float scaleHeight, startHeight, scaleSpeed, t, height;
    } cases[] = {
        {3, 2, 1, 0, 2},     {3, 2, 1, 1, 3},      {3, 2, 1, 2, 4}, {3, 2, 1, 3, 3}, {3, 2, 1, 4, 2},
        {4, 1, 3, 0.5f, 2.5f}, {4, 1, 3, 1, 4}, // 3 s of pulse: top of 1 + 3
        {1, 5, 4, 0.7f, 5},  // no span: stays at the start height
        {0, 2, 3, 0.7f, 2},  // nor with a span below zero
    };
    for (const Case& c : cases) {
        CubeScaler s;
        s.scaleHeight = c.scaleHeight, s.startHeight = c.startHeight, s.scaleSpeed = c.scaleSpeed;
        EXPECT_NEAR(s.heightAt(c.t), c.height, 1e-4f) << c.scaleHeight << " " << c.startHeight << " " << c.scaleSpeed
                                                      << " at " << c.t;
    }
}

TEST_F(HazardsTest, ACubeScalersFirstPulseUsesTheScenesValuesThenItsDrawnOnes) {
    tw.simulate(0.7); // a game clock away from zero, where every pulse is at its start
    // The drawn values differ from copy to copy, so several copies are checked.
    for (int i = 0; i < 12; ++i) {
        auto& o = world.createTemplateObject("Column");
        auto& proto = o.addComponent<CubeScaler>();
        // These values lie outside what is drawn later (3 or 4 for height and speed, 1 to 5 for
        // the start), so the two sets cannot be confused.
        proto.scaleHeight = 10, proto.startHeight = 7, proto.scaleSpeed = 1;
        // A scaler on no object, used only to work out the height that the scene's values give.
        CubeScaler scene;
        scene.scaleHeight = 10, scene.startHeight = 7, scene.scaleSpeed = 1;
        const float t = world.time().time();
        eng::GameObject& copy = world.instantiate(o);
        // Checked before any frame runs: the copy is already scaled by the scene's values when
        // instantiate returns, while its fields, read below, hold the drawn ones.
        EXPECT_NEAR(copy.transform().localScale().y, scene.heightAt(t), 1e-4f);
        EXPECT_EQ(copy.transform().localScale().x, 1.0f);
        auto* s = copy.getComponent<CubeScaler>();
        EXPECT_TRUE(s->scaleHeight == 3 || s->scaleHeight == 4) << s->scaleHeight;
        EXPECT_TRUE(s->scaleSpeed == 3 || s->scaleSpeed == 4) << s->scaleSpeed;
        EXPECT_TRUE(s->startHeight >= 1 && s->startHeight <= 5 && std::floor(s->startHeight) == s->startHeight);
        for (int f = 0; f < 30; ++f) {
            tw.frames(1);
            const eng::Vec3 scale = copy.transform().localScale();
            EXPECT_GE(scale.y, s->startHeight - 1e-4f);
            // The top of a pulse is the start height plus the span of scaleHeight - 1. Only y may
            // change; x and z stay at 1.
            EXPECT_LE(scale.y, s->startHeight + s->scaleHeight - 1 + 1e-4f);
            EXPECT_EQ(scale.x, 1.0f);
            EXPECT_EQ(scale.z, 1.0f);
        }
        world.destroy(&copy);
    }
}

TEST_F(HazardsTest, ABoulderRollsTowardsMinusXInWorldAxes) {
    auto& o = world.createObject();
    o.transform().setPosition({40, 1, 2});
    o.transform().setEulerAngles({0, 90, 0}); // its own axes do not matter
    auto& b = o.addComponent<Boulder>();
    b.Speed = 6;
    tw.simulate(1.0);
    // No frame runs in this test before the boulder exists, so the clock's reading is also its
    // rolling time.
    const float ran = world.time().time();
    const eng::Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, 40 - 6 * ran, 6 * 0.021f); // within one physics step
    EXPECT_NEAR(p.y, 1, 1e-4f);
    EXPECT_NEAR(p.z, 2, 1e-4f);
}

TEST_F(HazardsTest, AFollowerKeepsItsOffsetFromTheBallAlongXOnly) {
    auto& ball = world.createObject("Ball");
    ball.setTag("Player");
    ball.transform().setPosition({10, 4, 3});
    auto& o = world.createObject();
    auto& f = o.addComponent<TransformController>();
    // Only x is an offset from the ball; y and z are taken as positions. A ball at 10, 4, 3 gives
    // 5, 2, 7, and when it moves to 30, -8, 1 only x follows, to 25.
    f.x = -5, f.y = 2, f.z = 7;
    f.frequency = 0; // every frame
    tw.frames(1);
    EXPECT_EQ(o.transform().position(), (eng::Vec3{5, 2, 7}));
    ball.transform().setPosition({30, -8, 1});
    tw.frames(1);
    EXPECT_EQ(o.transform().position(), (eng::Vec3{25, 2, 7}));
    // The ball gone, the follower stays where it was.
    world.destroy(&ball);
    tw.frames(3);
    EXPECT_EQ(o.transform().position(), (eng::Vec3{25, 2, 7}));
}

TEST_F(HazardsTest, AFollowerWithoutABallStaysPut) {
    auto& o = world.createObject();
    // A start away from the origin, so a follower that applied its values without a ball would be
    // seen to move.
    o.transform().setPosition({1, 2, 3});
    auto& f = o.addComponent<TransformController>();
    f.x = 4;
    tw.frames(5);
    EXPECT_EQ(o.transform().position(), (eng::Vec3{1, 2, 3}));
    EXPECT_FALSE(f.player);
}

TEST_F(HazardsTest, APatrolSwingsBetweenItsStartAndItsReachAlongItsFirstDirection) {
    // The course checker and the auto-player plan a moving spike over this sweep.
    for (float mass : {10.0f, 60.0f}) {
        for (int i = 0; i < 4; ++i) {
            auto& o = world.createObject();
            o.transform().setPosition({0, 5, 0});
            floatingBody(o, mass);
            auto& p = o.addComponent<SpikeVertical>();
            tw.frames(1);
            const float reach = p.reach(mass, world.time().fixedDeltaTime());
            // The force of 1500 acts for a 0.02 s step, so mass 10 gains 3 u/s in each second.
            // From rest that covers 1.5 units in a one-second leg, and 0.25 units for mass 60.
            EXPECT_NEAR(reach, 1500 * 0.02f / mass / 2, 1e-5f);
            const float sense = p.direction.y;
            // Both start beyond any real position, so the first frame replaces them.
            float lowest = 1e9f, highest = -1e9f;
            // The long run gives drift time to build up: a small error at each reversal would add
            // up and leave the tenth of the reach allowed below.
            for (int f = 0; f < 60 * 20; ++f) {
                tw.frames(1);
                // Measured from the start along the first direction, so the sweep runs from 0 to
                // the reach whichever way the spike set out.
                const float along = (o.transform().position().y - 5) * sense;
                lowest = std::min(lowest, along);
                highest = std::max(highest, along);
            }
            EXPECT_GT(lowest, -0.1f * reach) << mass;
            EXPECT_LT(highest, 1.1f * reach) << mass;
            EXPECT_GT(highest, 0.9f * reach) << mass;
            world.destroy(&o);
        }
    }
}
