/*
 * Exercises the navigation mesh and its agents in a real World, with scenes made of box colliders.
 * A NavMeshSurface marks the ground, build turns the colliders into a mesh, agents ask that mesh
 * for a path, and stepping the world's frames moves their objects. Most tests share one course, a
 * ground with a wall across it, and compare positions with tolerances. Point queries, scenes with
 * nothing to walk on and building on first use are covered as well.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace eng {
namespace {

// GoogleTest makes a new fixture for each test, so worlds are not shared. The mesh reference is
// taken from the world and must stay declared after it, since members are initialised in order of
// declaration.
struct NavMeshTest : ::testing::Test {
    World world{WorldOptions{.logToStderr = false}};
    NavMesh& mesh = world.system<NavMesh>();

    // The position is the box's centre, so its top lies half its height above: a 1 high box at y =
    // 0 ends at y = 0.5.
    GameObject& box(const char* name, Vec3 pos, Vec3 size) {
        GameObject& go = world.createObject(name);
        go.transform().setPosition(pos);
        go.addComponent<BoxCollider>().setSize(size);
        return go;
    }
    // 20 x 20 ground, top at y = 0.5, and a wall across its middle with gaps at both ends.
    void buildCourse() {
        box("Ground", {0, 0, 0}, {20, 1, 20}).addComponent<NavMeshSurface>();
        // The wall covers x from -6 to 6 and z from -0.5 to 0.5. Its underside is at 2 - 1.5 =
        // 0.5, flush with the ground's top, and 10 - 6 = 4 units stay open at each end.
        box("Wall", {0, 2, 0}, {12, 3, 1});
        ASSERT_TRUE(mesh.build());
    }
};

TEST_F(NavMeshTest, AgentWalksAroundTheWallToItsGoal) {
    buildCourse();
    GameObject& walker = world.createObject("Walker");
    walker.transform().setPosition({0, 0.5f, -5});
    auto& agent = walker.addComponent<NavMeshAgent>();
    agent.speed = 4;
    agent.stoppingDistance = 0.2f;
    ASSERT_TRUE(agent.setDestination({0, 0.5f, 5}));
    EXPECT_TRUE(agent.hasPath());
    world.frame();
    // The way round is far longer than the straight 10 units.
    EXPECT_GT(agent.remainingDistance(), 14.0f);

    bool crossedWall = false;
    // The cap of 1200 frames makes an agent that never arrives fail the checks below instead of
    // hanging the test.
    for (int i = 0; i < 60 * 20 && agent.hasPath(); ++i) {
        world.frame();
        Vec3 p = walker.transform().position();
        // The wall's own footprint. The end position alone could not tell a walk around the wall
        // from a walk through it.
        if (std::fabs(p.z) < 0.5f && std::fabs(p.x) < 6.0f)
            crossedWall = true;
    }
    Vec3 end = walker.transform().position();
    EXPECT_FALSE(crossedWall);
    EXPECT_FALSE(agent.hasPath());
    // The tolerance has to exceed the stopping distance of 0.2, as the agent may rightly halt that
    // far from the goal.
    EXPECT_LT(Vec3::distance(end, {0, 0.5f, 5}), 0.5f);
    EXPECT_NEAR(end.y, 0.5f, 0.2f);
    EXPECT_LT(agent.remainingDistance(), 0.5f);
}

TEST_F(NavMeshTest, AnAgentAskedAgainForThePointItStoppedAtStaysThere) {
    buildCourse();
    GameObject& walker = world.createObject("Walker");
    walker.transform().setPosition({-5, 0.5f, -5});
    auto& agent = walker.addComponent<NavMeshAgent>();
    agent.speed = 3;
    agent.stoppingDistance = 0.3f;
    const Vec3 goal{-5, 0.5f, -8};
    ASSERT_TRUE(agent.setDestination(goal));
    for (int i = 0; i < 60 * 5 && agent.hasPath(); ++i)
        world.frame();
    ASSERT_FALSE(agent.hasPath());
    // The path can end while the agent still has speed left. The position is compared exactly
    // further down, so it must be at rest before it is recorded.
    for (int i = 0; i < 60; ++i) // come to a stop
        world.frame();
    const Vec3 stopped = walker.transform().position();
    EXPECT_LE(Vec3::distance(stopped, goal), 0.35f);
    // Asked every frame, as a follower of a still goal does: it is there, and stays put
    // instead of creeping past its stopping distance.
    for (int i = 0; i < 120; ++i) {
        // True means the goal is accepted, not that a path exists: within the stopping distance
        // the call succeeds and there is nothing to walk.
        EXPECT_TRUE(agent.setDestination(goal));
        EXPECT_FALSE(agent.hasPath());
        world.frame();
    }
    EXPECT_EQ(walker.transform().position(), stopped);
    // A goal beyond the stopping distance is walked to.
    ASSERT_TRUE(agent.setDestination({-5, 0.5f, -3}));
    // The agent stands near z = -8 and the new goal is at z = -3, far more than the stopping
    // distance of 0.3, so a path is made again.
    EXPECT_TRUE(agent.hasPath());
    for (int i = 0; i < 60 * 5 && agent.hasPath(); ++i)
        world.frame();
    EXPECT_LT(Vec3::distance(walker.transform().position(), {-5, 0.5f, -3}), 0.5f);
}

TEST_F(NavMeshTest, AgentsWalkingAtEachOtherPassWithoutOverlapping) {
    buildCourse();
    // Head-on along the same line; each starts alone, far out of the other's reach.
    GameObject& a = world.createObject("A");
    a.transform().setPosition({-9, 0.5f, -5});
    GameObject& b = world.createObject("B");
    b.transform().setPosition({9, 0.5f, -5});
    auto& ga = a.addComponent<NavMeshAgent>();
    auto& gb = b.addComponent<NavMeshAgent>();
    for (NavMeshAgent* g : {&ga, &gb}) {
        g->speed = 3;
        g->radius = 0.4f;
    }
    ASSERT_TRUE(ga.setDestination({9, 0.5f, -5}));
    ASSERT_TRUE(gb.setDestination({-9, 0.5f, -5}));
    float closest = 1e9f;
    // Runs until both have arrived, since the first to finish may still stand near the other's
    // way.
    for (int i = 0; i < 60 * 12 && (ga.hasPath() || gb.hasPath()); ++i) {
        world.frame();
        Vec3 d = a.transform().position() - b.transform().position();
        // Height is left out, so only the gap on the ground counts.
        closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
    }
    EXPECT_GT(closest, 0.6f) << "they side-stepped each other";
    EXPECT_LT(Vec3::distance(a.transform().position(), {9, 0.5f, -5}), 0.5f);
    EXPECT_LT(Vec3::distance(b.transform().position(), {-9, 0.5f, -5}), 0.5f);
}

TEST_F(NavMeshTest, AgentsFarFromWherePlayIsStandStillAndGoOnWhenItComesBack) {
    buildCourse();
    GameObject& walker = world.createObject("Walker");
    walker.transform().setPosition({-8, 0.5f, -5});
    auto& agent = walker.addComponent<NavMeshAgent>();
    agent.speed = 3;
    GameObject& play = world.createObject("Play");
    play.setTag("Player");
    play.transform().setPosition({-8, 0.5f, -5});
    // Agents move only while an object with this tag is within the radius. Play starts on the
    // walker's own spot, so the first frames are active.
    mesh.settings.activityTag = "Player";
    mesh.settings.activityRadius = 6;
    ASSERT_TRUE(agent.setDestination({8, 0.5f, -5}));
    for (int i = 0; i < 30; ++i)
        world.frame();
    const Vec3 near = walker.transform().position();
    EXPECT_GT(near.x, -8 + 0.5f) << "moves while play is near";

    play.transform().setPosition({-8, 0.5f, 8}); // 13 away
    for (int i = 0; i < 60; ++i)
        world.frame();
    const Vec3 held = walker.transform().position();
    // The small allowance leaves room for the agent to slow down after play has moved away.
    EXPECT_LT(Vec3::distance(held, near), 0.2f) << "stands still far from play";
    // Being held keeps the path, so the agent can walk on without a new setDestination.
    EXPECT_TRUE(agent.hasPath());

    play.setTag("Untagged"); // no such object: every agent moves
    for (int i = 0; i < 60 * 8 && agent.hasPath(); ++i)
        world.frame();
    EXPECT_LT(Vec3::distance(walker.transform().position(), {8, 0.5f, -5}), 0.5f);

    // A scene load forgets where play was.
    mesh.onSceneLoaded(world);
    // The hook is called directly, with no scene loaded. An empty tag and a radius of 0 are the
    // state it must return to, or a new scene would inherit the old limit.
    EXPECT_TRUE(mesh.settings.activityTag.empty());
    EXPECT_EQ(mesh.settings.activityRadius, 0);
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinTheRadius) {
    buildCourse();
    // A mask of -1 has all area bits set. The expected point is read only when found is true, so
    // the misses leave it empty. In the first two cases the ground lies 2 - 0.5 = 1.5 below, which
    // a radius of 2 reaches and a radius of 1 does not.
    struct Case {
        Vec3 point;
        float radius;
        int mask;
        bool found;
        Vec3 expected;
    } cases[] = {
        {{3, 2, -5}, 2, -1, true, {3, 0.5f, -5}},      // above the ground: straight down
        {{3, 2, -5}, 1, -1, false, {}},                // ground 1.5 below, out of reach
        {{0, 0.5f, 0}, 0.4f, -1, false, {}},           // inside the wall, nothing that close
        {{0, 0.5f, 0}, 2, -1, true, {0, 0.5f, -1.0f}}, // nearest walkable edge beside the wall
        {{3, 2, -5}, 2, 1, true, {3, 0.5f, -5}},       // area 0's bit
        {{3, 2, -5}, 2, 2, false, {}},                 // no polygon in area 1
        {{40, 0.5f, 0}, 5, -1, false, {}},             // off the ground entirely
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z << " r" << c.radius);
        auto hit = mesh.samplePosition(c.point, c.radius, c.mask);
        ASSERT_EQ(hit.has_value(), c.found);
        if (c.found) {
            EXPECT_NEAR(hit->x, c.expected.x, 0.1f);
            EXPECT_NEAR(hit->y, c.expected.y, 0.2f);
            // The point in the wall's middle is equally far from both sides, so z = -1 and z = 1
            // are both right; comparing sizes accepts either.
            EXPECT_NEAR(std::fabs(hit->z), std::fabs(c.expected.z), 0.15f);
            // The radius bounds the full 3D distance, height included.
            EXPECT_LE(Vec3::distance(*hit, c.point), c.radius);
        }
    }
}

TEST_F(NavMeshTest, NothingWalkableGivesNoMeshAndAgentsReportNoPath) {
    box("Loose", {0, 0, 0}, {5, 1, 5}); // no surface marker
    EXPECT_FALSE(mesh.build());
    EXPECT_FALSE(mesh.samplePosition({0, 0.5f, 0}, 5));
    GameObject& walker = world.createObject("Walker");
    auto& agent = walker.addComponent<NavMeshAgent>();
    EXPECT_FALSE(agent.setDestination({1, 0, 1}));
    EXPECT_FALSE(agent.hasPath());
    // Without a path the distance reads as 0, so callers must ask hasPath to tell this from having
    // arrived.
    EXPECT_EQ(agent.remainingDistance(), 0);
    world.runFrames(3);
    // Frames without a mesh must leave the object alone, neither moving it nor snapping it to some
    // height.
    EXPECT_EQ(walker.transform().position(), Vec3{});
}

TEST_F(NavMeshTest, BodiesAndTriggersAreNotObstacles) {
    box("Ground", {0, 0, 0}, {20, 1, 20}).addComponent<NavMeshSurface>();
    // Crate, Zone and Rock have the same size and all rest on the ground at y = 0.5. Only the
    // Rigidbody and the trigger flag set the first two apart from the Rock, which does block.
    box("Crate", {0, 1, 0}, {4, 1, 4}).addComponent<Rigidbody>();
    box("Zone", {5, 1, 5}, {4, 1, 4}).getComponent<BoxCollider>()->setTrigger(true);
    box("Rock", {-5, 1, -5}, {4, 1, 4});
    ASSERT_TRUE(mesh.build());
    // The boxes reach 2 units from their centres, so a search of 0.3 cannot find ground beside
    // them. A hit means the mesh runs on underneath.
    EXPECT_TRUE(mesh.samplePosition({0, 0.5f, 0}, 0.3f));
    EXPECT_TRUE(mesh.samplePosition({5, 0.5f, 5}, 0.3f));
    EXPECT_FALSE(mesh.samplePosition({-5, 0.5f, -5}, 0.3f));
}

} // namespace
} // namespace eng

namespace eng {
namespace {

TEST(NavMeshLazyBuild, AWorldBuiltInCodeGetsItsMeshOnFirstUse) {
    World world{WorldOptions{.logToStderr = false}};
    GameObject& ground = world.createObject("Ground");
    ground.addComponent<BoxCollider>().setSize({10, 1, 10});
    ground.addComponent<NavMeshSurface>();
    ASSERT_NE(world.find<NavMesh>(), nullptr); // the surface installed it
    // There is no call to build here; the query itself has to cause it. The ground's top at 0.5 is
    // within reach of the point at y = 1.
    EXPECT_TRUE(world.system<NavMesh>().samplePosition({1, 1, 1}, 1));
}

} // namespace
} // namespace eng
