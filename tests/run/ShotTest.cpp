/*
 * Checks the ball's shooting and the bullet's flight and hits. The fixture sets up a ball with a
 * muzzle and a bullet template; tests call Shoot() by hand, or instantiate a bullet themselves,
 * then simulate time and look at which objects are left. Shots are limited by a wait kept in
 * NextFire, so tests that are not about the wait set it to 0 before firing. Destroyed objects are
 * followed through handles, which read null once the object is gone.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "run/BulletController.h"
#include "run/PlayerController.h"

namespace {

// A ball that stays put (its own motion switched off) under a course container, with a muzzle
// in front of it and a bullet template: a gravity-free body with a small trigger sphere.
struct ShotTest : ::testing::Test {
    // Must stay above `world`, which is a reference into it and is bound in declaration order.
    eng::test::TestWorld tw;
    eng::World& world = tw.world();
    eng::GameObject* course = nullptr;
    eng::GameObject* muzzle = nullptr;
    PlayerController* ball = nullptr;

    // The ball stands at (10, 1, 0) and the muzzle 0.8 ahead of it, so shots begin at x = 10.8.
    // With the component disabled, bullets come only from the tests' own calls.
    ShotTest() {
        course = &world.createObject("Course");
        course->transform().setPosition({0, 0, 0});
        auto& b = world.createObject("Ball");
        b.setTag("Player");
        b.transform().setParent(&course->transform());
        b.transform().setPosition({10, 1, 0});
        ball = &b.addComponent<PlayerController>();
        ball->setEnabled(false);
        muzzle = &world.createObject("Muzzle");
        muzzle->transform().setParent(&b.transform());
        muzzle->transform().setLocalPosition({0.8f, 0, 0});
        ball->bulletTransform = muzzle;
        ball->bulletPrefab = eng::TemplateRef{"Prefabs/Bullet", &bulletTemplate()};
        tw.frames(1);
    }

    // Each call makes a new template. The bullet counts in the tests rely on templates not being
    // among the live objects that bullets() finds.
    eng::GameObject& bulletTemplate() {
        auto& t = world.createTemplateObject("Bullet");
        auto& body = t.addComponent<eng::Rigidbody>();
        body.setUseGravity(false);
        auto& trigger = t.addComponent<eng::SphereCollider>();
        trigger.setTrigger(true);
        trigger.setRadius(0.2f);
        t.addComponent<BulletController>();
        return t;
    }

    std::vector<BulletController*> bullets() const { return world.findObjectsOfType<BulletController>(); }

    // The tag doubles as the object's name; what a bullet does to the block is expected to depend
    // on the tag, not on `trigger`.
    eng::GameObject& block(const char* tag, eng::Vec3 at, bool trigger = false) {
        auto& o = world.createObject(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<eng::BoxCollider>().setTrigger(trigger);
        return o;
    }
};

} // namespace

TEST_F(ShotTest, OneBulletPerFireRateWait) {
    // Equal ends turn the random wait into a fixed half second.
    ball->minFireRate = ball->maxFireRate = 0.5f;
    const float t0 = world.time().time();
    ball->Shoot();
    ball->Shoot(); // same instant: inside the wait
    ASSERT_EQ(bullets().size(), 1u);
    EXPECT_FLOAT_EQ(ball->NextFire, t0 + 0.5f);
    tw.simulate(0.3);
    ball->Shoot();
    EXPECT_EQ(bullets().size(), 1u);
    // Now 0.55 s after the first shot. That this one fires shows that the refused try at 0.3 s did
    // not start the wait anew, which would have held it until 0.8 s.
    tw.simulate(0.25);
    ball->Shoot();
    EXPECT_EQ(bullets().size(), 2u);
}

TEST_F(ShotTest, TheWaitIsDrawnFromTheFireRateRange) {
    ball->minFireRate = 0.2f;
    ball->maxFireRate = 0.6f;
    for (int i = 0; i < 10; ++i) {
        const float now = world.time().time();
        ball->Shoot();
        EXPECT_GE(ball->FireRate, 0.2f);
        EXPECT_LE(ball->FireRate, 0.6f);
        EXPECT_FLOAT_EQ(ball->NextFire, now + ball->FireRate);
        // Just longer than the longest possible wait, so every call fires and draws a new one.
        tw.simulate(0.61);
    }
}

TEST_F(ShotTest, NoBulletTemplateOrMuzzleMeansNoShotAndNoWait) {
    for (int missing = 0; missing < 2; ++missing) {
        eng::TemplateRef keptPrefab = ball->bulletPrefab;
        eng::Handle<eng::GameObject> keptMuzzle = ball->bulletTransform;
        if (missing == 0)
            ball->bulletPrefab = {};
        else
            ball->bulletTransform = nullptr;
        // Clears the wait, so that the missing part is the only thing that can stop the shot.
        // NextFire staying 0 then shows that a failed shot costs no waiting time.
        ball->NextFire = 0;
        ball->Shoot();
        EXPECT_TRUE(bullets().empty());
        EXPECT_EQ(ball->NextFire, 0.0f);
        // Both are put back, so the second pass lacks the muzzle alone.
        ball->bulletPrefab = keptPrefab;
        ball->bulletTransform = keptMuzzle;
    }
}

TEST_F(ShotTest, TheBulletLeavesTheMuzzleBesideTheBallAndFliesTheWayItLooks) {
    for (bool right : {true, false}) {
        ball->lookingRight = right;
        // The second pass comes only half a second after the first shot and could otherwise fall
        // inside its wait.
        ball->NextFire = 0;
        ball->Shoot();
        auto found = bullets();
        ASSERT_EQ(found.size(), 1u);
        eng::Transform& shot = found[0]->transform();
        EXPECT_EQ(shot.parent(), &course->transform()); // the ball's parent: it goes with the course
        EXPECT_NEAR(shot.position().x, 10.8f, 1e-4f);
        EXPECT_NEAR(shot.position().y, 1, 1e-4f);
        EXPECT_EQ(found[0]->direction, (eng::Vec2{right ? 1.0f : -1.0f, 0}));
        tw.simulate(0.5);
        // Half a second at 30 units a second is 15 units, ending near 25.8 or -4.2. The tolerance
        // allows for about 0.023 s of flight.
        EXPECT_NEAR(shot.position().x, 10.8f + (right ? 15 : -15), 0.7f) << right;
        // Leaves no bullet behind, as the next pass expects to find exactly one.
        world.destroy(&found[0]->gameObject());
        tw.frames(1);
    }
}

TEST_F(ShotTest, ABulletFliesAtThirtyAlongItsDirectionAndIsGoneAfterTwoSeconds) {
    eng::GameObject& shot = world.instantiate(bulletTemplate(), {0, 0, 0}, eng::Rotation::identity());
    auto* flight = shot.getComponent<BulletController>();
    // Not of unit length on purpose: (3, 4) has length 5, so the velocity must be 30 * (0.6, 0.8)
    // = (18, 24).
    flight->setDirection({3, 4});
    tw.simulate(1.0);
    const eng::Vec3 v = shot.getComponent<eng::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 18, 1e-3f);
    EXPECT_NEAR(v.y, 24, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
    const eng::Vec3 p = shot.transform().position();
    EXPECT_NEAR(p.x / p.y, 0.75f, 1e-3f);
    // Measured against the bullet's own age, which `timer` counts up in seconds.
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 30 * flight->timer, 0.7f);
    const eng::Handle<eng::GameObject> h = &shot;
    // Age about 1.95 s here, still alive; the 0.1 s after it passes the two-second limit. `shot`
    // must not be used from then on, only the handle.
    tw.simulate(0.95);
    EXPECT_TRUE(h.get());
    tw.simulate(0.1);
    EXPECT_FALSE(h.get());
}

TEST_F(ShotTest, ABulletBreaksTreesAndSpikesStopsAtWallsAndPassesOthers) {
    // Solid or trigger (a sapling the ball rolls through, a gate post), the same.
    struct Case {
        const char* tag;
        bool trigger;
        bool bulletSurvives, otherSurvives;
    } cases[] = {{"Tree", false, false, false}, {"Tree", true, false, false}, {"Spike", false, false, false},
                 {"Wall", false, false, true},  {"Wall", true, false, true},   {"Coin", true, true, true}};
    for (const Case& c : cases) {
        eng::GameObject& target = block(c.tag, {15, 1, 0}, c.trigger);
        ball->NextFire = 0;
        ball->Shoot();
        ASSERT_EQ(bullets().size(), 1u);
        // Handles are taken before time runs, since either object may be destroyed during the
        // flight.
        const eng::Handle<eng::GameObject> shot = &bullets()[0]->gameObject();
        const eng::Handle<eng::GameObject> other = &target;
        tw.simulate(0.4); // 12 units: past the target at 4.2
        EXPECT_EQ(bool(shot.get()), c.bulletSurvives) << c.tag << (c.trigger ? " trigger" : "");
        EXPECT_EQ(bool(other.get()), c.otherSurvives) << c.tag << (c.trigger ? " trigger" : "");
        // Whatever survived is removed, and a frame run, so that the next case has a clear path
        // and a single bullet.
        if (shot.get())
            world.destroy(shot.get());
        if (other.get())
            world.destroy(other.get());
        tw.frames(1);
    }
}

TEST_F(ShotTest, ABulletMeetingSeveralInOneStepBreaksOnlyTheFirst) {
    eng::GameObject& shot = world.instantiate(bulletTemplate(), {0, 0, 0}, eng::Rotation::identity());
    auto* flight = shot.getComponent<BulletController>();
    eng::GameObject& first = block("Spike", {0, 0, 0});
    eng::GameObject& second = block("Tree", {0, 0, 0});
    // Both contacts arrive before any frame has removed the bullet, so it must remember by itself
    // that it is spent; the tree therefore stays.
    flight->onTriggerEnter(*first.getComponent<eng::Collider>());
    flight->onTriggerEnter(*second.getComponent<eng::Collider>());
    const eng::Handle<eng::GameObject> a = &first, b = &second;
    tw.frames(1);
    EXPECT_FALSE(a.get());
    EXPECT_TRUE(b.get());
    // A bullet spent by age in this step breaks nothing either.
    eng::GameObject& old = world.instantiate(bulletTemplate(), {0, 5, 0}, eng::Rotation::identity());
    auto* aged = old.getComponent<BulletController>();
    // Just under the two-second limit, so the single fixedUpdate() below uses the bullet up. It
    // has to run before the contact for the spike to be spared.
    aged->timer = 1.99f;
    eng::GameObject& third = block("Spike", {0, 5, 0});
    aged->fixedUpdate();
    aged->onTriggerEnter(*third.getComponent<eng::Collider>());
    const eng::Handle<eng::GameObject> c = &third, gone = &old;
    tw.frames(1);
    EXPECT_FALSE(gone.get());
    EXPECT_TRUE(c.get());
}
