/*
 * Checks keys and doors by flying bodies through trigger boxes and reading two results: which gate
 * objects still exist, and the static GameSceneManager::keyCount. Each test places its gates along
 * x, starts a runner at x = 0 and advances the world by fixed amounts of time. Position follows
 * from time alone, so the frame counts and gate positions must be changed together.
 */
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "run/Door.h"
#include "run/GameSceneManager.h"
#include "run/Key.h"

using progress_test::ProgressTest;

namespace {

struct KeyDoorTest : ProgressTest {
    KeyDoorTest() { world.system<eng::Physics>(); }

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(0.02);
    }
    // Gates are 1 wide in x, so one at x = 4 spans 3.5 to 4.5. The returned handle tests false
    // once the object is destroyed, which is how the tests see a key taken or a door opened.
    template <class T> eng::Handle<eng::GameObject> gate(const char* name, float x, float z = 0) {
        eng::GameObject& go = world.createObject(name);
        go.transform().setPosition({x, 0, z});
        auto& box = go.addComponent<eng::BoxCollider>();
        box.setSize({1, 2, 2});
        box.setTrigger(true);
        go.addComponent<T>();
        return &go;
    }
    /// A body moving along +x at 10 units/s from x = 0.
    eng::GameObject& runner(const char* tag, float z = 0) {
        eng::GameObject& go = world.createObject(tag);
        go.setTag(tag);
        go.transform().setPosition({0, 0, z});
        go.addComponent<eng::SphereCollider>().setRadius(0.3f);
        auto& rb = go.addComponent<eng::Rigidbody>();
        // With gravity on, the body would drop out of the gates' height.
        rb.setUseGravity(false);
        rb.setVelocity({10, 0, 0});
        return go;
    }
};

} // namespace

TEST_F(KeyDoorTest, DoorsTakeOneKeyEachAndStayShutWithoutOne) {
    // The count is static and outlives a world; a leftover key would open Door0 and shift every
    // count below.
    ASSERT_EQ(GameSceneManager::keyCount, 0);
    auto lockedFirst = gate<Door>("Door0", 2);
    auto key1 = gate<Key>("Key1", 4);
    auto key2 = gate<Key>("Key2", 6);
    auto door1 = gate<Door>("Door1", 8);
    auto door2 = gate<Door>("Door2", 10);
    auto door3 = gate<Door>("Door3", 12);
    runner("Respawn");

    // The sphere's front is then at 3.3, still short of Key1's near face at 3.5.
    steps(15); // x = 3: through the first door with no key
    EXPECT_TRUE(lockedFirst);
    EXPECT_EQ(GameSceneManager::keyCount, 0);
    steps(20); // x = 7: both keys taken
    EXPECT_FALSE(key1);
    EXPECT_FALSE(key2);
    EXPECT_EQ(GameSceneManager::keyCount, 2);
    steps(40); // x = 15: two doors open, the third finds none left
    EXPECT_FALSE(door1);
    EXPECT_FALSE(door2);
    EXPECT_TRUE(door3);
    EXPECT_TRUE(lockedFirst);
    EXPECT_EQ(GameSceneManager::keyCount, 0);
}

TEST_F(KeyDoorTest, OnlyTheRespawnObjectUsesKeysAndDoorsAndOnlyOncePerTouch) {
    auto key = gate<Key>("Key", 3);
    auto door = gate<Door>("Door", 9);
    // Gates reach 1 unit either side in z, so the lane at z = 10 is touched only by the runner
    // tagged Player.
    auto otherDoor = gate<Door>("OtherDoor", 9, 10);
    auto otherKey = gate<Key>("OtherKey", 3, 10);
    eng::GameObject& collector = runner("Respawn");
    collector.addComponent<eng::BoxCollider>().setSize({0.5f, 0.5f, 0.5f}); // a second collider on the object
    runner("Player", 10);

    // Slow frames of several steps each: both colliders reach the key before it is gone.
    for (int i = 0; i < 6; ++i)
        world.frame(0.1);
    EXPECT_FALSE(key);
    EXPECT_TRUE(otherKey);
    EXPECT_EQ(GameSceneManager::keyCount, 1);

    // Two keys, so that a door charging once per collider would leave 0 instead of 1.
    GameSceneManager::keyCount = 2;
    for (int i = 0; i < 6; ++i)
        world.frame(0.1);
    EXPECT_FALSE(door);
    EXPECT_TRUE(otherDoor);
    EXPECT_EQ(GameSceneManager::keyCount, 1);
}

TEST_F(KeyDoorTest, SceneLoadsBringKeysBackAndKeepTheCount) {
    scenes.scenes[2] = [](eng::World& w) {
        eng::GameObject& go = w.createObject("Key");
        go.transform().setPosition({3, 0, 0});
        auto& box = go.addComponent<eng::BoxCollider>();
        box.setSize({1, 2, 2});
        box.setTrigger(true);
        go.addComponent<Key>();
    };
    startIn(2);
    runner("Respawn");
    steps(30);
    EXPECT_EQ(GameSceneManager::keyCount, 1);
    EXPECT_EQ(world.findByName("Key"), nullptr);

    world.loadScene(2);
    // The reloaded scene is looked at only after a frame has run.
    world.frame(0.02);
    EXPECT_NE(world.findByName("Key"), nullptr);
    EXPECT_EQ(GameSceneManager::keyCount, 1);
}
