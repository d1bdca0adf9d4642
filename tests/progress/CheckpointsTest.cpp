/*
 * Moves tagged bodies through trigger volumes, one physics step per frame, and checks what the
 * checkpoint memory and the teleports do with them. Checkpoints write their position into a
 * GameMaster, which outlives a scene load, and PlayerPos puts the ball at the remembered position
 * when the scene comes back. The bodies travel without gravity at a constant speed, so the step
 * counts in the tests decide where they are.
 */
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/Checkpoints.h"
#include "progress/GameMaster.h"
#include "progress/PlayerPos.h"
#include "progress/Teleport.h"

using progress_test::ProgressTest;

namespace {

void expectAt(eng::Vec3 v, eng::Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, want.x, tol);
    EXPECT_NEAR(v.y, want.y, tol);
    EXPECT_NEAR(v.z, want.z, tol);
}

/// Records which checkpoint memory a component reaches while it wakes.
class MemoryProbe final : public eng::Behaviour {
public:
    ENG_COMPONENT(MemoryProbe)
    eng::Handle<GameMaster> seen;
    // Looks up the memory during awake, when a duplicate from the newly built scene may still be
    // present; the handle keeps the answer for the test to read later.
    void awake() override { seen = GameMaster::Find(world()); }
};

struct CheckpointTest : ProgressTest {
    CheckpointTest() { world.system<eng::Physics>(); }

    /// Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(0.02);
    }
    GameMaster& memory() {
        eng::GameObject& go = world.createObject("Memory");
        go.setTag("Danger");
        return go.addComponent<GameMaster>();
    }
    eng::GameObject& trigger(const char* name, eng::Vec3 at) {
        eng::GameObject& go = world.createObject(name);
        go.transform().setPosition(at);
        auto& box = go.addComponent<eng::BoxCollider>();
        // Reaches 1 unit from the object along x and z, so a mover of radius 0.5 touches it from
        // 1.5 units away.
        box.setSize({2, 4, 2});
        box.setTrigger(true);
        return go;
    }
    eng::GameObject& mover(const char* name, const char* tag, eng::Vec3 at, eng::Vec3 velocity) {
        eng::GameObject& go = world.createObject(name);
        go.setTag(tag);
        go.transform().setPosition(at);
        go.addComponent<eng::SphereCollider>().setRadius(0.5f);
        auto& rb = go.addComponent<eng::Rigidbody>();
        // Without gravity the body keeps its height, and at speed 10 it covers 0.2 units in each
        // 0.02 s step.
        rb.setUseGravity(false);
        rb.setVelocity(velocity);
        return go;
    }
};

} // namespace

TEST_F(CheckpointTest, TheBallRecordsEachCheckpointsOwnPositionWhileInsideIt) {
    GameMaster& gm = memory();
    trigger("First", {40, 2, 0}).addComponent<Checkpoints>();
    trigger("Second", {60, 2, 0}).addComponent<Checkpoints>();
    trigger("Other", {40, 2, 10}).addComponent<Checkpoints>();
    eng::GameObject& ball = mover("Ball", "Player", {36, 2.5f, 0}, {10, 0, 0});
    // Crosses its trigger at the same time as the ball crosses "First"; if it counted, the memory
    // could end up with z = 10.
    mover("Crate", "Untagged", {36, 2, 10}, {10, 0, 0}); // through "Other": not the ball

    world.frame(0.02);
    expectAt(gm.lastCheckpointPos3D, {0, 0, 0});
    steps(25); // x ~ 41: inside "First"
    // 26 steps from x = 36 give about 41.2, and contact with "First" lasts until 41.5, so the
    // single step further down, to about 41.4, is still inside.
    ASSERT_LT(ball.transform().position().x, 41.6f);
    expectAt(gm.lastCheckpointPos3D, {40, 2, 0}); // the checkpoint's position, not the ball's
    // A value no checkpoint holds shows whether the position is written again during the stay or
    // just on entry.
    gm.lastCheckpointPos3D = {1, 1, 1};
    steps(1); // still inside: every step writes it again
    expectAt(gm.lastCheckpointPos3D, {40, 2, 0});
    steps(60); // x ~ 51: left it
    expectAt(gm.lastCheckpointPos3D, {40, 2, 0});
    steps(50); // x ~ 61: the next one overwrites
    expectAt(gm.lastCheckpointPos3D, {60, 2, 0});
}

TEST_F(CheckpointTest, ReloadedSceneKeepsTheSurvivingMemoryAndPutsTheBallAtItsCheckpoint) {
    // This runs on each load of scene 2, so the reload builds a second GameMaster next to the one
    // that survived.
    scenes.scenes[2] = [](eng::World& w) {
        w.createObject("Early").addComponent<MemoryProbe>(); // wakes before the scene's memory
        eng::GameObject& danger = w.createObject("Memory");
        danger.setTag("Danger");
        danger.addComponent<GameMaster>();
        eng::GameObject& ball = w.createObject("Ball");
        ball.setTag("Player");
        ball.transform().setPosition({5, 5, 5});
        ball.addComponent<PlayerPos>();
    };
    startIn(2);
    world.frame();
    GameMaster* survivor = GameMaster::instance.get();
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(world.findByName("Early")->getComponent<MemoryProbe>()->seen.get(), survivor);
    // The ball was built at {5, 5, 5}; PlayerPos moves it to the memory's initial zero position
    // even before a checkpoint is reached.
    expectAt(world.findWithTag("Player")->transform().position(), {0, 0, 0}); // none reached yet

    survivor->lastCheckpointPos3D = {40, 2, 0}; // as a checkpoint does
    world.loadScene(2);
    world.frame();
    EXPECT_EQ(GameMaster::instance.get(), survivor);
    // Lookups made while the duplicate still carried the tag found the survivor.
    EXPECT_EQ(world.findByName("Early")->getComponent<MemoryProbe>()->seen.get(), survivor);
    EXPECT_EQ(world.findAllWithTag("Danger").size(), 1u);
    expectAt(survivor->lastCheckpointPos3D, {40, 2, 0});
    PlayerPos* pos = world.findWithTag("Player")->getComponent<PlayerPos>();
    EXPECT_EQ(pos->playerGO.get(), world.findWithTag("Player"));
    expectAt(world.findWithTag("Player")->transform().position(), {40, 2, 0});
    world.frame();
    EXPECT_EQ(world.findObjectsOfType<GameMaster>().size(), 1u);
}

TEST_F(CheckpointTest, TeleportsMoveOnlyTheBallToTheOneExit) {
    eng::GameObject& exit = world.createObject("Exit");
    exit.setTag("CheckP");
    exit.transform().setPosition({50, 5, 0});
    trigger("Gate", {10, 0, 0}).addComponent<Teleport>();
    trigger("Gate2", {10, 0, 20}).addComponent<Teleport>();
    eng::GameObject& ball = mover("Ball", "Player", {7, 0, 0}, {10, 0, 0});
    eng::GameObject& crate = mover("Crate", "Untagged", {7, 0, 20}, {10, 0, 0});

    // The ball meets the gate at about x = 8.5, after 8 steps, and the other 12 carry it some 2.4
    // units past the exit. The crate just covers 20 * 0.2 = 4 units, from 7 to 11.
    steps(20);
    EXPECT_GT(ball.transform().position().x, 50.0f);
    EXPECT_NEAR(ball.transform().position().y, 5, 1e-3f);
    EXPECT_EQ(world.log().count("3D Is Working, Teleport"), 1);
    EXPECT_NEAR(crate.transform().position().x, 11, 0.05f); // rolled on through its gate
    EXPECT_NEAR(crate.transform().position().z, 20, 1e-3f);
}

TEST_F(CheckpointTest, TwoDimensionalTeleportLogsItsOwnLine) {
    eng::GameObject& exit = world.createObject("Exit");
    exit.setTag("CheckP");
    exit.transform().setPosition({30, 3, 0});
    eng::GameObject& gate = world.createObject("Gate");
    gate.transform().setPosition({4, 0, 0});
    auto& box = gate.addComponent<eng::BoxCollider2D>();
    box.size = {2, 2};
    box.isTrigger = true;
    gate.addComponent<Teleport>();
    eng::GameObject& puck = world.createObject("Puck");
    puck.setTag("Player");
    puck.addComponent<eng::CircleCollider2D>().radius = 0.25f;
    auto& rb = puck.addComponent<eng::Rigidbody2D>();
    rb.gravityScale = 0;
    rb.setVelocity({10, 0});

    // Contact comes at about x = 2.75, after 14 steps, which leaves 16 steps of travel beyond the
    // exit at 30. The two log counts show that the 2D trigger path ran and the 3D one did not.
    steps(30);
    EXPECT_EQ(world.log().count("2D Is Working, Teleport"), 1);
    EXPECT_EQ(world.log().count("3D Is Working, Teleport"), 0);
    EXPECT_GT(puck.transform().position().x, 30.0f);
    EXPECT_NEAR(puck.transform().position().y, 3, 1e-3f);
}
