/*
 * Steps a small physics world a counted number of times and compares positions, velocities and
 * recorded contact events with values worked out by hand, at 0.02 seconds a step. The fixture
 * tests set up bodies, call step() and then read the results back through the transform or the
 * Rigidbody. Tests that loop over cases reuse one world, so each pass destroys its ball and steps
 * before the next begins. The determinism test instead builds two worlds of its own and compares
 * their final state bit by bit.
 */
#include <cmath>
#include <cstring>

#include "PhysicsFixture.h"

namespace eng::test {

TEST_F(PhysicsTest, SphereLandsOnBoxRestsAndEndsContactWhenLifted) {
    GameObject& ground = box("Ground", {0, 0, 0}, {10, 1, 10});
    auto& groundRec = ground.addComponent<Recorder>();
    GameObject& b = ball("Ball", {0, 3, 0});
    auto& rec = b.addComponent<Recorder>();

    step(150);
    // The ground's top is at 0.5 and the ball's radius is 0.5, so its centre rests at 1.0.
    EXPECT_NEAR(b.transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(b.getComponent<Rigidbody>()->velocity().length(), 0.0f, 0.15f);
    EXPECT_EQ(rec.count("enter Ground"), 1);
    EXPECT_EQ(rec.count("exit Ground"), 0);
    EXPECT_EQ(groundRec.count("enter Ball"), 1);

    // Once resting: exactly one stay per step.
    rec.events.clear();
    step(10);
    EXPECT_EQ(rec.count("stay Ground"), 10);
    EXPECT_EQ(rec.events.size(), 10u);

    const Collision& c = rec.collisions.back();
    EXPECT_EQ(c.collider, ground.getComponent<BoxCollider>());
    // The ground has a collider but no Rigidbody, so the ball's side of the collision reports null
    // here, while the ground's side below reports the ball's body.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    // Points from the ground towards the ball.
    EXPECT_GT(c.contacts[0].normal.y, 0.9f);
    EXPECT_NEAR(c.contacts[0].point.y, 0.5f, 0.05f);
    EXPECT_LT(groundRec.collisions.back().contacts[0].normal.y, -0.9f);
    EXPECT_EQ(groundRec.collisions.back().rigidbody, b.getComponent<Rigidbody>());

    rec.events.clear();
    // Five steps at about 8 units a second lift the ball well over half a unit, enough to end the
    // contact without time to fall back.
    b.getComponent<Rigidbody>()->setVelocity({0, 8, 0});
    step(5);
    EXPECT_EQ(rec.count("exit Ground"), 1);
    EXPECT_EQ(rec.count("enter Ground"), 0);
    EXPECT_EQ(groundRec.count("exit Ball"), 1);
}

TEST_F(PhysicsTest, LaunchAtEscapeSpeedPeaksAtTheHeight) {
    for (float h : {0.5f, 2.0f, 10.0f}) {
        SCOPED_TRACE(h);
        GameObject& b = ball("Ball", {0, 0, 0});
        auto* rb = b.getComponent<Rigidbody>();
        float g = -physics.gravity().y;
        // From v² = 2gh: with g = 9.81 and h = 2 the launch speed is about 6.26. The ball starts
        // at y = 0, so its peak height equals h.
        rb->setVelocity({0, std::sqrt(2 * g * h), 0});
        float peak = 0;
        // Runs past the top until the ball falls faster than 1 unit a second; the 400-step cap
        // ends the loop if it never does.
        for (int i = 0; i < 400 && rb->velocity().y > -1; ++i) {
            step();
            peak = std::max(peak, b.transform().position().y);
        }
        EXPECT_NEAR(peak, h, 0.02f * h);
        world.destroy(&b);
        step();
    }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirFormula) {
    // Expected gain in x speed from one call. Force and Acceleration are spread over the step, and
    // Force and Impulse are divided by the mass: 0.1, 0.2, 5 and 10 in the order listed.
    struct Case {
        ForceMode mode;
        Vec3 arg;
        float expectedDx; // mass 2, step 0.02
    } cases[] = {
        {ForceMode::Force, {10, 0, 0}, 10 * 0.02f / 2},
        {ForceMode::Acceleration, {10, 0, 0}, 10 * 0.02f},
        {ForceMode::Impulse, {10, 0, 0}, 10.0f / 2},
        {ForceMode::VelocityChange, {10, 0, 0}, 10},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& b = ball("Ball", {0, 5, 0});
        auto* rb = b.getComponent<Rigidbody>();
        rb->setMass(2);
        rb->setUseGravity(false);
        rb->addForce(c.arg, c.mode);
        rb->addForce(c.arg, c.mode); // two calls before one step add up
        step();
        EXPECT_NEAR(rb->velocity().x, 2 * c.expectedDx, 1e-4f);
        // Queued forces are spent by the step.
        step();
        EXPECT_NEAR(rb->velocity().x, 2 * c.expectedDx, 1e-4f);
        world.destroy(&b);
        step();
    }
}

TEST_F(PhysicsTest, KinematicBodyIgnoresForcesAndGravityButMovesByMovePosition) {
    GameObject& b = ball("Ball", {0, 5, 0});
    auto* rb = b.getComponent<Rigidbody>();
    rb->setKinematic(true);
    rb->addForce({100, 0, 0}, ForceMode::Impulse);
    step(20);
    // Compared exactly, not within a tolerance: a kinematic body must not drift at all.
    EXPECT_EQ(b.transform().position(), (Vec3{0, 5, 0}));
    rb->movePosition({1, 5, 0});
    step();
    EXPECT_NEAR(b.transform().position().x, 1.0f, 1e-5f);
    // Back to dynamic: gravity acts again.
    rb->setKinematic(false);
    step(10);
    EXPECT_LT(b.transform().position().y, 4.9f);
}

TEST_F(PhysicsTest, GravityChangeReachesExistingBodies) {
    GameObject& b = ball("Ball", {0, 0, 0});
    auto* rb = b.getComponent<Rigidbody>();
    GameObject& off = ball("NoGravity", {5, 0, 0});
    off.getComponent<Rigidbody>()->setUseGravity(false);
    step(10);
    EXPECT_LT(rb->velocity().y, 0);
    physics.setGravity({0, 9.81f, 0});
    // Clears the fall speed gained so far, so the speed read next comes from the new gravity
    // alone: 9.81 * 10 steps * 0.02 = 1.962 upwards.
    rb->setVelocity({});
    step(10);
    EXPECT_NEAR(rb->velocity().y, 9.81f * 0.2f, 1e-3f);
    EXPECT_EQ(off.getComponent<Rigidbody>()->velocity(), Vec3{});
    EXPECT_EQ(physics.gravity(), (Vec3{0, 9.81f, 0}));
}

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsBodyAndFrozenAxesHold) {
    GameObject& b = ball("Ball", {0, 0, 0});
    auto* rb = b.getComponent<Rigidbody>();
    step(5);
    b.transform().setPosition({10, 20, 30});
    step();
    EXPECT_NEAR(b.transform().position().x, 10, 1e-4f);
    // Looser than x and z because gravity still acts on the ball during this step.
    EXPECT_NEAR(b.transform().position().y, 20, 0.1f);
    EXPECT_NEAR(rb->position().z, 30, 1e-4f);

    // Gravity stays on, so only the constraint can hold y; x is free and covers 1 * 10 * 0.02 =
    // 0.2.
    rb->setConstraints(FreezePositionY);
    rb->setVelocity({1, 0, 0});
    float y = b.transform().position().y;
    step(10);
    EXPECT_FLOAT_EQ(b.transform().position().y, y);
    EXPECT_NEAR(b.transform().position().x, 10.2f, 1e-3f);
}

TEST_F(PhysicsTest, ParentMoveTeleportsAChildBody) {
    GameObject& holder = world.createObject("Holder");
    GameObject& b = ball("Ball", {0, 0, 0});
    b.getComponent<Rigidbody>()->setUseGravity(false);
    b.transform().setParent(&holder.transform());
    step(2);
    // Only the parent is written; the ball's local position stays the same, so the body has to
    // pick up the change in its world position.
    holder.transform().setPosition({0, 0, 7});
    step();
    EXPECT_NEAR(b.transform().position().z, 7, 1e-4f);
    EXPECT_NEAR(b.getComponent<Rigidbody>()->position().z, 7, 1e-4f);
}

namespace {
struct Snapshot {
    std::vector<float> values;
    // The size check comes first so memcmp can't read past the shorter vector. Comparing bytes is
    // stricter than comparing floats: 0.0 and -0.0 count as different.
    bool operator==(const Snapshot& o) const {
        return values.size() == o.values.size() &&
               std::memcmp(values.data(), o.values.data(), values.size() * sizeof(float)) == 0;
    }
};

Snapshot runPile(int steps) {
    World w{WorldOptions{.logToStderr = false}};
    GameObject& ground = w.createObject("Ground");
    ground.addComponent<BoxCollider>().setSize({20, 1, 20});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 12; ++i) {
        GameObject& b = w.createObject("Ball");
        // Three columns in x, two rows in z, each object 1.1 higher than the last: i = 4 starts at
        // (0.6, 6.4, 0.4).
        b.transform().setPosition({(i % 3) * 0.6f, 2.0f + i * 1.1f, (i / 3 % 2) * 0.4f});
        if (i % 2)
            b.addComponent<SphereCollider>();
        else
            b.addComponent<BoxCollider>();
        auto& rb = b.addComponent<Rigidbody>();
        rb.setVelocity({0.3f * (i % 4), 0, -0.2f * (i % 3)});
        balls.push_back(&b);
    }
    for (int i = 0; i < steps; ++i) {
        // Kicks one object every 500 steps, in turn and wrapping round: step 500 kicks the second,
        // step 6000 the first again.
        if (i % 500 == 0)
            balls[static_cast<size_t>(i / 500) % balls.size()]->getComponent<Rigidbody>()->addForce({0, 6, 1},
                                                                                               ForceMode::Impulse);
        w.frame(0.02);
    }
    Snapshot s;
    for (GameObject* b : balls) {
        Vec3 p = b->transform().position();
        Rotation r = b->transform().rotation();
        Vec3 v = b->getComponent<Rigidbody>()->velocity();
        // Ten floats per object. The first value is the first object's x, which starts at 0 with
        // no x speed and gets no x from the kicks, so only contacts can change it.
        s.values.insert(s.values.end(), {p.x, p.y, p.z, r.x, r.y, r.z, r.w, v.x, v.y, v.z});
    }
    return s;
}
} // namespace

TEST(PhysicsDeterminism, TwoFreshWorldsEndBitIdenticalAfterTenThousandSteps) {
    Snapshot a = runPile(10000);
    Snapshot b = runPile(10000);
    EXPECT_TRUE(a == b);
    // Not trivially identical: the pile actually moved.
    EXPECT_NE(a.values[0], 0.0f);
}

} // namespace eng::test
