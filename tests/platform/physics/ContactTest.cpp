#include <algorithm>
#include <cstdint>

#include "PhysicsFixture.h"

namespace eng::test {

namespace {
struct Killer : Behaviour {
    ENG_COMPONENT(Killer)
    int hits = 0;
    void onCollisionEnter(const Collision& c) override {
        ++hits;
        c.collider->setEnabled(false);
        world().destroy(c.gameObject);
    }
};
// Every contact callback of a step as (kind: 0 enter, 1 stay, 2 exit; the pair's collider keys).
struct PairLog : Behaviour {
    ENG_COMPONENT(PairLog)
    struct Entry {
        int kind;
        uint64_t first, second;
        auto operator<=>(const Entry&) const = default;
    };
    std::vector<Entry>* log = nullptr;
    void note(int kind, const Collision& c) {
        uint64_t self = getComponent<Collider>()->id().key(), other = c.collider->id().key();
        log->push_back({kind, std::min(self, other), std::max(self, other)});
    }
    void onCollisionEnter(const Collision& c) override { note(0, c); }
    void onCollisionStay(const Collision& c) override { note(1, c); }
    void onCollisionExit(const Collision& c) override { note(2, c); }
};
struct EnterCounter : Behaviour {
    ENG_COMPONENT(EnterCounter)
    int* count = nullptr;
    void onCollisionEnter(const Collision&) override { ++*count; }
};
// Takes only the exits, one of them through its base class; and only the contact stays.
struct ExitBase : Behaviour {
    std::vector<std::string> events;
    void onTriggerExit(Collider& c) override { events.push_back("texit " + c.gameObject().name()); }
};
struct ExitsOnly final : ExitBase {
    ENG_COMPONENT(ExitsOnly)
    void onCollisionExit(const Collision& c) override { events.push_back("exit " + c.gameObject->name()); }
};
// Takes away whatever enters its trigger, at once.
struct TriggerKiller : Behaviour {
    ENG_COMPONENT(TriggerKiller)
    int kills = 0;
    void onTriggerEnter(Collider& other) override {
        ++kills;
        other.setEnabled(false);
        world().destroy(&other.gameObject());
    }
};
struct StaysOnly final : Behaviour {
    ENG_COMPONENT(StaysOnly)
    int stays = 0;
    void onCollisionStay(const Collision&) override { ++stays; }
};
} // namespace

TEST_F(PhysicsTest, TriggerEnterStayExitAndTwoCollidersEnterTwice) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zoneRec = zone.addComponent<Recorder>();

    // One body, two colliders: its own sphere and one on a child.
    GameObject& mover = world.createObject("Mover");
    mover.transform().setPosition({-5, 0, 0});
    mover.addComponent<SphereCollider>().setRadius(0.3f);
    auto& rb = mover.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    auto& moverRec = mover.addComponent<Recorder>();
    GameObject& part = world.createObject("Part");
    part.transform().setParent(&mover.transform());
    part.transform().setLocalPosition({0.5f, 0, 0});
    part.addComponent<SphereCollider>().setRadius(0.3f);
    auto& partRec = part.addComponent<Recorder>();

    rb.setVelocity({5, 0, 0});
    step(30); // x from -5 to -2: nothing yet
    EXPECT_EQ(zoneRec.events.size(), 0u);
    step(20); // reaches x = 0: both colliders inside
    EXPECT_EQ(zoneRec.count("tenter Mover"), 1);
    EXPECT_EQ(zoneRec.count("tenter Part"), 1);
    EXPECT_GT(zoneRec.count("tstay Mover"), 0);
    // The child collider's event reaches its own object and the body's object.
    EXPECT_EQ(partRec.count("tenter Zone"), 1);
    EXPECT_EQ(moverRec.count("tenter Zone"), 2);
    // Triggers do not collide.
    EXPECT_NEAR(rb.velocity().x, 5, 1e-4f);

    step(40);
    EXPECT_EQ(zoneRec.count("texit Mover"), 1);
    EXPECT_EQ(zoneRec.count("texit Part"), 1);
    EXPECT_EQ(zoneRec.count("tenter Mover"), 1);
}

TEST_F(PhysicsTest, EachStepsContactsComeEntersStaysExitsInColliderOrder) {
    // A pile falling, bouncing and settling: pairs come and go, then stay put for many steps. The
    // last made land first, so Bullet meets the pairs in another order than their ids.
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<PairLog::Entry> log;
    for (int i = 0; i < 24; ++i) {
        GameObject& go = i % 2 ? ball("Ball", {0.3f * static_cast<float>(i % 4), 1.0f + 1.1f * static_cast<float>(23 - i), 0})
                               : box("Box", {0.2f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(23 - i), 0.1f},
                                     {1, 1, 1});
        go.addComponent<Rigidbody>();
        go.addComponent<PairLog>().log = &log;
    }
    size_t enters = 0, stays = 0, exits = 0;
    for (int s = 0; s < 250; ++s) {
        log.clear();
        step();
        for (size_t i = 1; i < log.size(); ++i)
            ASSERT_LE(log[i - 1], log[i]) << "step " << s << ", callback " << i;
        for (const auto& e : log)
            (e.kind == 0 ? enters : e.kind == 1 ? stays : exits)++;
    }
    EXPECT_GT(enters, 24u);
    EXPECT_GT(exits, 0u);
    EXPECT_GT(stays, 24u * 100);
}

TEST_F(PhysicsTest, SphereAndBoxWithATriggerTouchOnlyWhereTheyOverlap) {
    // Triggers between a sphere and a box take Bullet's direct test, not GJK: whichever side is
    // the trigger, whichever comes first, a turned box, a box off its object's centre.
    struct Case {
        const char* what;
        Vec3 local; // sphere centre in the box's frame; box half size 1, sphere radius 0.5
        bool touches;
    };
    const Case cases[] = {
        {"deep inside", {0.2f, -0.3f, 0.1f}, true},
        {"through a face", {1.4f, 0, 0}, true},
        {"clear of a face", {1.6f, 0, 0}, false},
        {"clear of an edge, though within each axis", {1.4f, 1.4f, 0}, false},
        {"on an edge", {1.3f, 1.3f, 0}, true},
    };
    const Rotation turn = Rotation::euler(0, 0, 30);
    const Vec3 offset{0, 0.5f, 0}; // the box's centre on its object
    for (int layout = 0; layout < 3; ++layout) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", layout " + std::to_string(layout));
            World w{WorldOptions{.logToStderr = false}};
            GameObject& zone = w.createObject("Zone");
            zone.transform().setPositionAndRotation({3, 2, 1}, turn);
            auto& shape = zone.addComponent<BoxCollider>();
            shape.setSize({2, 2, 2});
            shape.setCenter(offset);
            GameObject& orb = w.createObject("Orb");
            orb.transform().setPosition(Vec3{3, 2, 1} + turn * (c.local + offset));
            auto& sphere = orb.addComponent<SphereCollider>();
            sphere.setRadius(0.5f);
            auto& body = orb.addComponent<Rigidbody>();
            body.setUseGravity(false);
            // 0: trigger box, sphere body; 1: solid box, trigger sphere on a kinematic body;
            // 2: both triggers (a pickup inside a zone).
            shape.setTrigger(layout != 1);
            sphere.setTrigger(layout != 0);
            body.setKinematic(layout != 0);
            auto& rec = zone.addComponent<Recorder>();
            w.frame(0.02);
            w.frame(0.02);
            EXPECT_EQ(rec.count("tenter Orb"), c.touches ? 1 : 0);
            EXPECT_EQ(rec.count("tstay Orb"), c.touches ? 1 : 0);
        }
    }
}

TEST_F(PhysicsTest, BehavioursTakingSomeCallbacksGetThoseWhenNothingElseListens) {
    static_assert(contactCallbacksOf<ExitsOnly>() == (kTriggerExit | kCollisionExit));
    static_assert(contactCallbacksOf<StaysOnly>() == kCollisionStay);
    GameObject& zone = box("Zone", {0, 3, 0}, {2, 2, 2});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& orb = ball("Orb", {0, 3, 0});
    auto& exits = orb.addComponent<ExitsOnly>();
    auto& stays = orb.addComponent<StaysOnly>();
    step(150); // falls out of the zone, lands, rests
    EXPECT_EQ(exits.events, std::vector<std::string>{"texit Zone"});
    EXPECT_GT(stays.stays, 50);
    orb.getComponent<Rigidbody>()->setVelocity({0, 4, 0});
    step(10);
    EXPECT_EQ(exits.events, (std::vector<std::string>{"texit Zone", "exit Ground"}));
}

TEST_F(PhysicsTest, TriggerNeedsABodyOnOneSide) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zoneRec = zone.addComponent<Recorder>();
    box("Wall", {0.5f, 0, 0}, {1, 1, 1});
    step(3);
    EXPECT_TRUE(zoneRec.events.empty());
    // A kinematic body is enough.
    GameObject& k = box("Kin", {0, 0.5f, 0}, {1, 1, 1});
    k.addComponent<Rigidbody>().setKinematic(true);
    step();
    EXPECT_EQ(zoneRec.count("tenter Kin"), 1);
}

TEST_F(PhysicsTest, DisabledBehavioursGetContactsInactiveObjectsNothingAndRemovalSendsNoExit) {
    box("Ground", {0, 0, 0}, {10, 1, 10});
    GameObject& a = ball("A", {0, 1.2f, 0});
    auto& recA = a.addComponent<Recorder>();
    recA.setEnabled(false);
    GameObject& b = ball("B", {3, 1.2f, 0});
    auto& recB = b.addComponent<Recorder>();
    step(30);
    EXPECT_EQ(recA.count("enter Ground"), 1);
    EXPECT_EQ(recB.count("enter Ground"), 1);

    b.setActive(false);
    recB.events.clear();
    step(5);
    EXPECT_TRUE(recB.events.empty()); // no exit, no stay while inactive

    recA.events.clear();
    a.getComponent<SphereCollider>()->setEnabled(false);
    step(5);
    EXPECT_EQ(recA.count("exit Ground"), 0);
    EXPECT_EQ(recA.count("stay Ground"), 0);
    a.getComponent<SphereCollider>()->setEnabled(true);
    step(40);
    EXPECT_EQ(recA.count("enter Ground"), 1);
}

TEST_F(PhysicsTest, KinematicAgainstStaticMakesNoContact) {
    box("Ground", {0, 0, 0}, {10, 1, 10});
    GameObject& k = box("Kin", {0, 0.9f, 0}, {1, 1, 1});
    k.addComponent<Rigidbody>().setKinematic(true);
    auto& rec = k.addComponent<Recorder>();
    step(3);
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(PhysicsTest, DestroyingTheOtherSideInACallbackIsSafe) {
    GameObject& ground = box("Ground", {0, 0, 0}, {10, 1, 10});
    auto& killer = ground.addComponent<Killer>();
    GameObject& b = ball("Ball", {0, 1.2f, 0});
    int ballEnters = 0;
    b.addComponent<EnterCounter>().count = &ballEnters;
    step(20);
    EXPECT_EQ(killer.hits, 1);
    // The ball's collider left before its own callback in the same step.
    EXPECT_EQ(ballEnters, 0);
    EXPECT_EQ(world.findByName("Ball"), nullptr);
}

// In one step the ball leaves one zone and enters the next, whose callback takes it away: the
// first zone's exit comes after that callback, with the ball's collider gone.
TEST_F(PhysicsTest, AnExitAfterACallbackTookItsColliderAwayIsSafe) {
    GameObject& from = box("From", {-1, 0, 0}, {2, 2, 2});
    from.getComponent<BoxCollider>()->setTrigger(true);
    auto& fromRec = from.addComponent<Recorder>();
    GameObject& to = box("To", {1.1f, 0, 0}, {2, 2, 2});
    to.getComponent<BoxCollider>()->setTrigger(true);
    auto& killer = to.addComponent<TriggerKiller>();
    GameObject& b = ball("Ball", {-0.5f, 0, 0}, 0.01f);
    b.getComponent<Rigidbody>()->setUseGravity(false);
    step(2);
    ASSERT_EQ(fromRec.count("tenter Ball"), 1);
    b.getComponent<Rigidbody>()->setVelocity({30, 0, 0}); // 0.6 a step: over the gap in one
    step(3);
    EXPECT_EQ(killer.kills, 1);
    EXPECT_EQ(world.findByName("Ball"), nullptr);
}

TEST_F(PhysicsTest, RaycastFindsFirstColliderAndSkipsTriggersUnlessAsked) {
    GameObject& near = box("Near", {0, 0, 5}, {2, 2, 2});
    near.getComponent<BoxCollider>()->setTrigger(true);
    box("Far", {0, 0, 10}, {2, 2, 2});
    GameObject& body = ball("Body", {0, 0, 20});
    body.getComponent<Rigidbody>()->setUseGravity(false);
    GameObject& child = world.createObject("Child");
    child.transform().setParent(&body.transform());
    child.transform().setLocalPosition({0, -1, 0});

    auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Far");
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->distance, 9, 1e-3f);
    EXPECT_NEAR(hit->point.z, 9, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

    auto trig = physics.raycast({0, 0, 0}, {0, 0, 1}, 100, true);
    ASSERT_TRUE(trig);
    EXPECT_EQ(trig->gameObject->name(), "Near");

    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 8.9f));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 1, 0}, 100));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, 100));

    // A collider on a child reports the body's object; moves by code count at once.
    child.addComponent<BoxCollider>();
    body.transform().setPosition({0, 5, 20});
    auto up = physics.raycast({0, 0, 20}, {0, 1, 0}, 100);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->collider, child.getComponent<BoxCollider>());
    EXPECT_EQ(up->rigidbody, body.getComponent<Rigidbody>());
    EXPECT_EQ(up->gameObject, &body);
    EXPECT_NEAR(up->distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsTest, BoundsFollowTransformAndScale) {
    GameObject& b = box("B", {1, 2, 3}, {2, 4, 6});
    b.transform().setLocalScale({2, 1, 1});
    Bounds bb = b.getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(bb.size().x, 4, 1e-5f);
    EXPECT_NEAR(bb.size().y, 4, 1e-5f);
    EXPECT_NEAR(bb.center.z, 3, 1e-5f);
    b.transform().setRotation(Rotation::euler(0, 90, 0));
    bb = b.getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(bb.size().x, 6, 1e-4f);
    EXPECT_NEAR(bb.size().z, 4, 1e-4f);
}

} // namespace eng::test

#include "platform/data/ComponentRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody2D.h"

namespace eng::test {

TEST(PhysicsRegistry, SceneFilesCanNameEveryPhysicsComponent) {
    ComponentRegistry reg;
    registerPhysicsComponents(reg);
    EXPECT_NE(dynamic_cast<BoxCollider*>(reg.create("BoxCollider").get()), nullptr);
    EXPECT_NE(dynamic_cast<SphereCollider*>(reg.create("SphereCollider").get()), nullptr);
    EXPECT_NE(dynamic_cast<CapsuleCollider*>(reg.create("CapsuleCollider").get()), nullptr);
    EXPECT_NE(dynamic_cast<Rigidbody*>(reg.create("Rigidbody").get()), nullptr);
    EXPECT_NE(dynamic_cast<Rigidbody2D*>(reg.create("Rigidbody2D").get()), nullptr);
    EXPECT_NE(dynamic_cast<BoxCollider2D*>(reg.create("BoxCollider2D").get()), nullptr);
    EXPECT_NE(dynamic_cast<CircleCollider2D*>(reg.create("CircleCollider2D").get()), nullptr);
}

TEST_F(PhysicsTest, ObjectsSwitchedOffAndOnKeepTheirOwnKindAndListenersWhateverCameBetween) {
    // Entries left by switched-off colliders and bodies are handed to the next ones: nothing of
    // the old one (trigger, kinematic, listeners) may carry over, either way round.
    box("Ground", {0, 0, 0}, {30, 1, 30});
    GameObject& zone = box("Zone", {10, 2, 0}, {2, 2, 2});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    zone.addComponent<Rigidbody>().setKinematic(true);
    auto& zoneRec = zone.addComponent<Recorder>();
    step();
    for (int round = 0; round < 2; ++round) {
        zone.setActive(false);
        GameObject& b = ball("B" + std::to_string(round), {static_cast<float>(-5 * round), 1.2f, 0});
        auto& recB = b.addComponent<Recorder>();
        step(40);
        EXPECT_EQ(recB.count("enter Ground"), 1);
        EXPECT_EQ(recB.count("tenter Ground"), 0);
        EXPECT_NEAR(b.transform().position().y, 1.0f, 0.05f); // solid: rests on the ground
        b.setActive(false);

        zone.setActive(true);
        zoneRec.events.clear();
        GameObject& c = ball("C" + std::to_string(round), {10, 4, 0});
        step(40);
        EXPECT_EQ(zoneRec.count("tenter C" + std::to_string(round)), 1);
        EXPECT_EQ(zoneRec.count("enter C" + std::to_string(round)), 0);
        EXPECT_NEAR(c.transform().position().y, 1.0f, 0.05f); // fell through the trigger
        c.setActive(false);
    }
}

} // namespace eng::test
