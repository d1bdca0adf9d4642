#include <functional>

#include "PhysicsFixture.h"
#include "platform/physics/detail/BulletHeap.h"

namespace eng::test {

// A ball of radius 0.5 resting on a ground box whose top is at y = 0.5; then code changes a
// shape field or a scale, and the ball must settle where the new geometry puts it.
TEST_F(PhysicsTest, ShapeFieldsAndScaleWrittenAtRunTimeTakeEffect) {
    struct Case {
        const char* name;
        std::function<void(GameObject& ball, GameObject& ground)> change;
        float restY; // the ball object's height at rest afterwards
    } cases[] = {
        {"ball radius", [](GameObject& b, GameObject&) { b.getComponent<SphereCollider>()->setRadius(1); }, 1.5f},
        {"ball scale", [](GameObject& b, GameObject&) { b.transform().setLocalScale({2, 2, 2}); }, 1.5f},
        {"ball centre", [](GameObject& b, GameObject&) { b.getComponent<SphereCollider>()->setCenter({0, 0.25f, 0}); },
         0.75f},
        {"ground size", [](GameObject&, GameObject& g) { g.getComponent<BoxCollider>()->setSize({10, 3, 10}); }, 2.0f},
        {"ground centre", [](GameObject&, GameObject& g) { g.getComponent<BoxCollider>()->setCenter({0, 0.6f, 0}); }, 1.6f},
        {"ground scale", [](GameObject&, GameObject& g) { g.transform().setLocalScale({1, 3, 1}); }, 2.0f},
        {"scale of a parent put above the ground",
         [](GameObject&, GameObject& g) {
             GameObject& holder = g.world().createObject("Holder");
             g.transform().setParent(&holder.transform());
             holder.transform().setLocalScale({1, 3, 1});
         },
         2.0f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ground = box("Ground", {0, 0, 0}, {10, 1, 10});
        GameObject& ball = this->ball("Ball", {0, 1.1f, 0});
        step(60);
        ASSERT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
        c.change(ball, ground);
        step(100);
        EXPECT_NEAR(ball.transform().position().y, c.restY, 0.03f);
        EXPECT_NEAR(ball.getComponent<Rigidbody>()->velocity().length(), 0.0f, 0.15f);
        // The ray sees the new shape at once, too.
        auto hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject, &ball);
        world.destroy(&ground);
        world.destroy(&ball);
        step();
    }
}

// Bullet leaves a static collider's bounds alone between moves; a move by code, of the collider or
// of a parent, must still reach the simulation and the rays.
TEST_F(PhysicsTest, StaticColliderMovedByCodeOrThroughItsParentIsMetWhereItWent) {
    for (bool throughParent : {false, true}) {
        SCOPED_TRACE(throughParent ? "parent moved" : "collider moved");
        GameObject& holder = world.createObject("Holder");
        GameObject& ground = box("Ground", {0, 0, 0}, {4, 1, 4});
        if (throughParent)
            ground.transform().setParent(&holder.transform());
        GameObject& ball = this->ball("Ball", {0, 1.1f, 0});
        step(30);
        ASSERT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
        (throughParent ? holder : ground).transform().setPosition({20, 0, 0});
        auto hit = physics.raycast({20, 10, 0}, {0, -1, 0}, 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject, &ground);
        GameObject& other = this->ball("Other", {20, 1.1f, 0});
        step(50);
        EXPECT_LT(ball.transform().position().y, -2.0f); // nothing under it any more
        EXPECT_NEAR(other.transform().position().y, 1.0f, 0.02f);
        for (GameObject* o : {&holder, &ground, &ball, &other})
            world.destroy(o);
        step();
    }
}

TEST_F(PhysicsTest, TriggerGrownAtRunTimeReportsTheBodyNowInside) {
    GameObject& zone = box("Zone", {0, 0, 0}, {1, 1, 1});
    auto* zc = zone.getComponent<BoxCollider>();
    zc->setTrigger(true);
    auto& rec = zone.addComponent<Recorder>();
    GameObject& b = ball("Ball", {3, 0, 0}, 0.25f);
    b.getComponent<Rigidbody>()->setUseGravity(false);
    step(3);
    EXPECT_TRUE(rec.events.empty());
    zc->setSize({8, 1, 1});
    step();
    EXPECT_EQ(rec.count("tenter Ball"), 1);
    zc->setSize({1, 1, 1});
    step();
    EXPECT_EQ(rec.count("texit Ball"), 1);
}

// A child collider moved between bodies: it becomes part of the new body and leaves the old one.
TEST_F(PhysicsTest, ReparentedChildColliderFollowsItsNewBody) {
    auto body = [&](const char* name, Vec3 at) -> GameObject& {
        GameObject& go = world.createObject(name);
        go.transform().setPosition(at);
        auto& rb = go.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        return go;
    };
    GameObject& a = body("A", {0, 0, 0});
    GameObject& b = body("B", {10, 0, 0});
    GameObject& holder = world.createObject("Holder"); // between the child and its body
    holder.transform().setParent(&a.transform(), false);
    GameObject& part = world.createObject("Part");
    part.transform().setParent(&holder.transform(), false);
    part.addComponent<BoxCollider>();
    step();

    auto hitFrom = [&](Vec3 origin) { return physics.raycast(origin, {0, -1, 0}, 10); };
    auto onA = hitFrom({0, 5, 0});
    ASSERT_TRUE(onA);
    EXPECT_EQ(onA->rigidbody, a.getComponent<Rigidbody>());

    // Moving the holder, not the collider's own object, still counts.
    holder.transform().setParent(&b.transform(), false);
    step();
    EXPECT_FALSE(hitFrom({0, 5, 0}));
    auto onB = hitFrom({10, 5, 0});
    ASSERT_TRUE(onB);
    EXPECT_EQ(onB->rigidbody, b.getComponent<Rigidbody>());
    EXPECT_EQ(onB->gameObject, &b);
    // It is B's shape now: B carries it when pushed.
    b.getComponent<Rigidbody>()->setVelocity({0, 0, 5});
    step(10);
    auto moved = hitFrom({10, 5, b.transform().position().z});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->collider, part.getComponent<BoxCollider>());

    // Under an object without a body it is static.
    holder.transform().setParent(nullptr);
    step();
    Vec3 p = part.transform().position();
    auto alone = hitFrom({p.x, 5, p.z});
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->rigidbody, nullptr);
    EXPECT_EQ(alone->gameObject, &part);
}

TEST_F(PhysicsTest, BehaviourAddedWhileTouchingGetsTheNextStay) {
    GameObject& ground = box("Ground", {0, 0, 0}, {10, 1, 10});
    GameObject& b = ball("Ball", {0, 1.1f, 0});
    step(30); // touching for a while with nothing listening
    auto& ballRec = b.addComponent<Recorder>();
    auto& groundRec = ground.addComponent<Recorder>();
    step();
    EXPECT_EQ(ballRec.events, std::vector<std::string>{"stay Ground"});
    EXPECT_EQ(groundRec.events, std::vector<std::string>{"stay Ball"});
    // Removed at the end of the frame: the next step reaches only the one left.
    world.destroy(&groundRec);
    step();
    step();
    EXPECT_EQ(ballRec.count("stay Ground"), 3);
}

TEST_F(PhysicsTest, BehaviourAddedJustBeforeTheLiftOffGetsTheExit) {
    box("Ground", {0, 0, 0}, {10, 1, 10});
    GameObject& b = ball("Ball", {0, 1.1f, 0});
    step(30);
    b.getComponent<Rigidbody>()->setVelocity({0, 8, 0});
    step(); // still within touching distance
    auto& rec = b.addComponent<Recorder>();
    step();
    EXPECT_EQ(rec.events, std::vector<std::string>{"exit Ground"});
}

} // namespace eng::test

namespace eng::test {

// A pooled object is switched off and on again every few frames: its Bullet objects are made
// again each time, from blocks Bullet freed before, and it still meets what it met before.
TEST_F(PhysicsTest, APooledBodySwitchedOffAndOnReusesBulletsMemoryAndStillTriggers) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zoneRec = zone.addComponent<Recorder>();
    GameObject& pooled = box("Pooled", {0, 5, 0}, {1, 1, 1});
    Rigidbody& rb = pooled.addComponent<Rigidbody>();
    rb.setKinematic(true);
    rb.setUseGravity(false);
    auto cycle = [&] {
        pooled.setActive(false);
        step();
        pooled.transform().setPosition({0, 0, 0});
        pooled.setActive(true);
        step();
        pooled.transform().setPosition({0, 5, 0});
        step();
    };
    for (int i = 0; i < 5; ++i)
        cycle();
    const std::size_t before = physics_detail::BulletHeap::systemAllocations();
    ASSERT_GT(before, 0u) << "Bullet does not allocate through its heap";
    const int enters = zoneRec.count("tenter Pooled");
    for (int i = 0; i < 50; ++i)
        cycle();
    EXPECT_EQ(physics_detail::BulletHeap::systemAllocations(), before);
    EXPECT_EQ(zoneRec.count("tenter Pooled"), enters + 50);
}

} // namespace eng::test
