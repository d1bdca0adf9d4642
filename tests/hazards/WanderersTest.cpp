/*
 * Tests three kinds of mover: a critter that chases a ball or wanders, a mover that slides in
 * random directions, and a courier that walks to a tagged flag. Where a mesh is needed a test
 * bakes the yard first, then places its objects, steps the simulated world and reads positions,
 * timers and agent destinations. Random results are checked by their bounds rather than by exact
 * values, and the last test shows that drawing them leaves the world's own random sequence
 * untouched.
 */
#include <cmath>

#include "HazardsFixture.h"
#include "hazards/AIRandom.h"
#include "hazards/MoveDestination.h"
#include "hazards/WanderingAI.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"

using hazards_test::HazardsTest;

namespace {
// Distance on the ground plane: the mesh lies a little above the yard's top.
float flat(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
} // namespace

// A 20 x 20 yard, top at y = 0.5, baked before each test.
struct WanderersTest : HazardsTest {
    eng::NavMesh& mesh = world.system<eng::NavMesh>();
    eng::GameObject* ball = nullptr;

    void yard() {
        auto& ground = world.createObject("Yard");
        ground.addComponent<eng::BoxCollider>().setSize({20, 1, 20});
        ground.addComponent<eng::NavMeshSurface>();
        // A failed ASSERT_TRUE leaves this helper, not the test that called it, and it compiles
        // here because the helper returns void.
        ASSERT_TRUE(mesh.build());
    }
    eng::GameObject& theBall(eng::Vec3 at) {
        ball = &world.createObject("Ball");
        ball->setTag("Player");
        ball->transform().setPosition(at);
        return *ball;
    }
    WanderingAI& critter(eng::Vec3 at, float radius = 4, float timer = 0) {
        auto& o = world.createObject("Critter");
        o.setActive(false); // the fields are set before it is enabled, as a scene load does
        o.transform().setPosition(at);
        auto& agent = o.addComponent<eng::NavMeshAgent>();
        agent.speed = 4;
        auto& ai = o.addComponent<WanderingAI>();
        ai.wanderRadius = radius;
        // Enabling copies this into the running timer, so the value counts as time already waited:
        // 10 makes the first wander step due at once, while 0 makes the critter wait first.
        ai.wanderTimer = timer;
        o.setActive(true);
        return ai;
    }
};

TEST_F(WanderersTest, ACritterChasesTheBallWithinRangeAndWandersOutsideIt) {
    yard();
    struct Case {
        const char* what;
        float distance; // along +x from the critter
        // The limit itself is in range: with the critter at x = -4, a ball at x = 1 is chased and
        // one at x = 1.2 is not.
        bool chases;
    } cases[] = {{"close", 2, true}, {"exactly at the attack distance", 5, true}, {"just outside", 5.2f, false}, {"far", 9, false}};
    for (const Case& c : cases) {
        WanderingAI& ai = critter({-4, 0.5f, 0}, 3, 10);
        tw.frames(1); // settles on the mesh; no ball yet, so it stands
        EXPECT_EQ(ai.timer, 10) << "no ball: no wandering either";
        auto& ball = theBall(ai.transform().position() + eng::Vec3{c.distance, 0, 0});
        // This critter started before the ball existed, so the target is handed to it directly.
        ai.MyTarget = &ball;
        tw.frames(1);
        eng::NavMeshAgent& agent = *ai.agent;
        const eng::Vec3 dest = agent.destination();
        if (c.chases) {
            EXPECT_LT(flat(dest, ball.transform().position()), 0.05f) << c.what;
        } else {
            // The scene's timer of 10 is above any drawn wait: the first step wanders at once,
            // to a mesh point within the radius.
            EXPECT_GT(flat(dest, ball.transform().position()), 0.05f) << c.what;
            // Twice the radius: the drawn point may lie 3 away from the critter, and the mesh
            // point found for it up to 3 further.
            EXPECT_LE(eng::Vec3::distance(dest, {-4, 0.5f, 0}), 2 * 3 + 0.01f) << c.what;
            EXPECT_NEAR(dest.y, 0.5f, 0.2f) << c.what;
            EXPECT_EQ(ai.timer, 0) << c.what;
        }
        // Both go before the next round, whose critter has to settle with no ball in the world for
        // the timer check above to hold.
        world.destroy(&ai.gameObject());
        world.destroy(&ball);
        tw.frames(1);
    }
}

TEST_F(WanderersTest, AChasingCritterCatchesUpWithTheBall) {
    yard();
    auto& ball = theBall({0, 0.5f, 0});
    WanderingAI& ai = critter({-4, 0.5f, -2});
    // The start distance is about 4.47 (4 along x, 2 along z), inside the chase range of 5, and at
    // speed 4 three seconds allow for 12 units.
    tw.simulate(3);
    EXPECT_LT(eng::Vec3::distance(ai.transform().position(), ball.transform().position()), 1.0f);
}

TEST_F(WanderersTest, WanderStepsComeEveryHalfToThreeSecondsOfWandering) {
    yard();
    theBall({9, 0.5f, 9});
    WanderingAI& ai = critter({-5, 0.5f, -5}, 3, 0);
    tw.frames(1);
    int steps = 0;
    float longest = 0, shortest = 100, since = 0;
    // 30 seconds at 60 frames a second. Waits of 0.5 to 3 s fit into that at most 60 and at least
    // 10 times, which gives the two step bounds below.
    for (int i = 0; i < 60 * 30; ++i) {
        const float before = ai.timer;
        tw.frames(1);
        since += 1.0f / 60;
        // The timer grows from frame to frame and drops when a wander step is taken, so a smaller
        // value marks a step.
        if (ai.timer < before) {
            ++steps;
            longest = std::max(longest, since), shortest = std::min(shortest, since);
            since = 0;
        }
    }
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 60);
    // A step can fall only on a frame, so the slack of 0.02 s covers one frame of about 0.0167 s.
    EXPECT_GE(shortest, 0.5f - 0.02f);
    EXPECT_LE(longest, 3.0f + 0.02f);
}

TEST_F(WanderersTest, RandomNavSphereFindsMeshPointsOrNone) {
    yard();
    for (int i = 0; i < 50; ++i) {
        auto p = WanderingAI::RandomNavSphere(world, {0, 0.5f, 0}, 3, -1);
        if (!p)
            continue; // a point drawn high above the yard may find no mesh within the radius
        EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z));
        EXPECT_LE(eng::Vec3::distance(*p, {0, 0.5f, 0}), 6.01f);
        EXPECT_NEAR(p->y, 0.5f, 0.2f);
    }
    // The yard ends at 10 on both axes, far outside a search of radius 3 around 100.
    EXPECT_FALSE(WanderingAI::RandomNavSphere(world, {100, 0.5f, 100}, 3, -1)) << "no mesh in reach";
    // A critter off the mesh keeps its destination rather than taking an empty answer.
    theBall({9, 0.5f, 9});
    WanderingAI& lost = critter({100, 0.5f, 100}, 3, 10);
    tw.frames(5);
    EXPECT_EQ(lost.agent->destination(), (eng::Vec3{}));
}

TEST_F(WanderersTest, WithoutTheBallOrAnAgentACritterStandsStill) {
    yard();
    WanderingAI& noBall = critter({0, 0.5f, 0}, 3, 10);
    auto& o = world.createObject("NoAgent");
    o.setActive(false);
    auto& noAgent = o.addComponent<WanderingAI>();
    noAgent.wanderTimer = 10;
    o.setActive(true);
    tw.simulate(2);
    EXPECT_FALSE(noBall.agent->hasPath());
    // Height is left out, since settling on the mesh may shift it.
    EXPECT_LT(flat(noBall.transform().position(), {0, 0.5f, 0}), 1e-4f);
    EXPECT_EQ(noAgent.timer, 10);
}

TEST_F(WanderersTest, ReEnablingResetsTheWanderTimer) {
    yard();
    theBall({9, 0.5f, 9});
    WanderingAI& ai = critter({-5, 0.5f, -5}, 3, 0.2f);
    tw.frames(3);
    ai.setEnabled(false);
    // 7 differs from the earlier 0.2, so reading it back shows that enabling copied the field
    // anew. No frame may run before the check, as it would move the timer on.
    ai.wanderTimer = 7;
    ai.setEnabled(true);
    EXPECT_EQ(ai.timer, 7);
}

TEST_F(WanderersTest, TheRandomMoverSlidesOnTheGroundAndTurnsEveryThreeSeconds) {
    tw.simulate(4); // created after start-up: a second heading is drawn on its first step
    auto& o = world.createObject("Mover");
    o.transform().setPosition({1, 2, 3});
    auto& m = o.addComponent<AIRandom>();
    tw.frames(1);
    EXPECT_EQ(o.transform().position().y, 0) << "dropped to the ground on its first step";
    EXPECT_GT(m.latestDirectionChangeTime, 4);
    const eng::Vec3 heading = m.movementDirection;
    EXPECT_NEAR(heading.y, 0, 0);
    EXPECT_NEAR(heading.length(), 1, 1e-4);
    EXPECT_NEAR(m.movementPerSecond.length(), 2, 1e-4);
    const eng::Vec3 start = o.transform().position();
    tw.simulate(1);
    // One second at 2 units a second; the tolerance is about one and a half frames of travel.
    EXPECT_NEAR(eng::Vec3::distance(start, o.transform().position()), 2, 0.05f);
    EXPECT_EQ(m.movementDirection, heading);
    // With the second already simulated this makes 3.1 s on one heading, just past the limit.
    tw.simulate(2.1);
    EXPECT_NE(m.movementDirection, heading) << "a new heading after 3 s";
}

TEST_F(WanderersTest, TheCourierWalksToItsFlagAndFollowsItWhenMoved) {
    yard();
    auto& flag = world.createObject("Flag");
    flag.setTag("Respawn");
    flag.transform().setPosition({6, 0.5f, 6});
    auto& o = world.createObject("Courier");
    o.transform().setPosition({-6, 0.5f, -6});
    auto& agent = o.addComponent<eng::NavMeshAgent>();
    agent.speed = 5;
    agent.stoppingDistance = 0.1f;
    auto& mover = o.addComponent<MoveDestination>();
    // The diagonal is about 17 units, some 3.4 s at speed 5.
    tw.simulate(5);
    EXPECT_LT(eng::Vec3::distance(o.transform().position(), {6, 0.5f, 6}), 0.5f);
    EXPECT_EQ(mover.goal.get(), &flag.transform());
    // The replacement has another name but the same tag, so the courier must look for the flag
    // again by tag and drop the destroyed goal.
    world.destroy(&flag);
    auto& moved = world.createObject("Flag2");
    moved.setTag("Respawn");
    moved.transform().setPosition({-6, 0.5f, 6});
    tw.simulate(5);
    EXPECT_LT(eng::Vec3::distance(o.transform().position(), {-6, 0.5f, 6}), 0.5f);

    auto& idle = world.createObject("NoAgent");
    idle.transform().setPosition({1, 0.5f, 1});
    idle.addComponent<MoveDestination>();
    world.destroy(&moved);
    tw.simulate(1);
    EXPECT_EQ(idle.transform().position(), (eng::Vec3{1, 0.5f, 1}));
}

TEST_F(WanderersTest, WanderersLeaveTheWorldsRandomSourceToTheCourse) {
    yard();
    theBall({9, 0.5f, 9});
    critter({-5, 0.5f, -5}, 3, 0);
    world.createObject("Mover").addComponent<AIRandom>();
    tw.frames(200);
    eng::test::TestWorld sameSeed(1); // the fixture's seed
    sameSeed.frames(200);
    // Both worlds have the same seed and frame count, so the next values match only if the critter
    // and the mover took none of their draws from the world's source.
    EXPECT_EQ(world.random().value(), sameSeed->random().value());
}
