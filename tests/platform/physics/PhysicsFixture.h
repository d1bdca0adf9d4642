/*
 * Gives physics tests a fresh world, helpers to fill it and a way to advance it by fixed steps. A
 * test creates objects, adds a Recorder to those it watches, calls step() and then inspects what
 * was recorded.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace eng::test {

/// Writes every contact and trigger callback it gets as "<event> <other object>".
class Recorder : public Behaviour {
public:
    ENG_COMPONENT(Recorder)
    std::vector<std::string> events;
    // Filled by collision callbacks but not by trigger ones, so its indices match those of events
    // only when no trigger fired.
    std::vector<Collision> collisions;
    // Matches the whole text: "enter Zone" doesn't count "tenter Zone".
    int count(const std::string& e) const {
        int n = 0;
        for (auto& s : events)
            n += s == e;
        return n;
    }
    void onCollisionEnter(const Collision& c) override { add("enter", c); }
    void onCollisionStay(const Collision& c) override { add("stay", c); }
    void onCollisionExit(const Collision& c) override { add("exit", c); }
    void onTriggerEnter(Collider& c) override { events.push_back("tenter " + c.gameObject().name()); }
    void onTriggerStay(Collider& c) override { events.push_back("tstay " + c.gameObject().name()); }
    void onTriggerExit(Collider& c) override { events.push_back("texit " + c.gameObject().name()); }

private:
    void add(const char* e, const Collision& c) {
        events.push_back(std::string(e) + " " + c.gameObject->name());
        collisions.push_back(c);
    }
};

// world must be declared before physics, which is initialised from it.
struct PhysicsTest : ::testing::Test {
    World world{WorldOptions{.logToStderr = false}};
    Physics& physics = world.system<Physics>();

    /// One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.frame(0.02);
    }
    // Has no Rigidbody, so it stays static. Size is the full extent: 2 reaches 1 either side.
    GameObject& box(const std::string& name, Vec3 pos, Vec3 size) {
        GameObject& go = world.createObject(name);
        go.transform().setPosition(pos);
        go.addComponent<BoxCollider>().setSize(size);
        return go;
    }
    // Falls under gravity unless the test turns that off.
    GameObject& ball(const std::string& name, Vec3 pos, float radius = 0.5f) {
        GameObject& go = world.createObject(name);
        go.transform().setPosition(pos);
        go.addComponent<SphereCollider>().setRadius(radius);
        go.addComponent<Rigidbody>();
        return go;
    }
};

} // namespace eng::test
