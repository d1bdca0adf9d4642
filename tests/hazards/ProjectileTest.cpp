/*
 * Fires straight, homing and beam projectiles in a test world and checks their flight, the damage
 * they do and when they end. The helpers build launch points, boxes that record the damage they
 * are sent, and shots with a small collider. A test hands launcher, target, damage and interval to
 * the projectile and then lets time run; a contact or a ray that meets the target reaches its
 * handler as a DAMAGED message with the launcher as sender. Projectiles may be destroyed on the
 * way, so their end is read through handles and not through the pointers used to fire them.
 */
#include <cmath>
#include <vector>

#include "HazardsFixture.h"
#include "hazards/BeamProjectile.h"
#include "hazards/DamageData.h"
#include "hazards/Health.h"
#include "hazards/MessageHandler.h"
#include "hazards/NormalProjectile.h"
#include "hazards/TrackingProjectile.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"

using hazards_test::HazardsTest;

struct ProjectileTest : HazardsTest {
    // A hurtable object with a 1-unit box; every DAMAGED message it accepts is kept (sender, damage).
    struct Hurt {
        eng::GameObject* object;
        Health* health;
        std::vector<std::pair<eng::GameObject*, int>> hits;
    };
    // Held through pointers so that each entry keeps its address when the vector grows: the
    // receivers and the tests go on using earlier entries.
    std::vector<std::unique_ptr<Hurt>> hurts;
    Hurt& target(eng::Vec3 at, bool withHandler = true) {
        auto h = std::make_unique<Hurt>();
        auto& o = world.createObject("Target");
        o.transform().setPosition(at);
        o.addComponent<eng::BoxCollider>();
        // Without a handler the object still has its box and its health, so it can be hit but has
        // nothing to take the message.
        if (withHandler) {
            auto& bus = o.addComponent<MessageHandler>();
            // Only DAMAGED is let through, so other messages do not reach the receiver below,
            // whose cast would throw on their data.
            bus.messages = {MessageType::DAMAGED};
            Hurt* raw = h.get();
            bus.RegisterDelegate({eng::Handle<eng::Component>(&o.transform()), [raw](MessageType, eng::GameObject* go, const MessageData& d) {
                                      raw->hits.emplace_back(go, dynamic_cast<const DamageData&>(d).damage);
                                  }});
        }
        h->object = &o;
        h->health = &o.addComponent<Health>();
        hurts.push_back(std::move(h));
        return *hurts.back();
    }
    eng::GameObject& point(eng::Vec3 at, const char* name = "Muzzle") {
        auto& o = world.createObject(name);
        o.transform().setPosition(at);
        return o;
    }
    // A shot with a small sphere on a body free of gravity, so contacts are reported.
    template <class P> P& shot(eng::Vec3 at, float speed = 5) {
        auto& o = world.createObject("Shot");
        o.transform().setPosition(at);
        floatingBody(o, 0.1f);
        o.addComponent<eng::SphereCollider>().setRadius(0.2f);
        auto& p = o.addComponent<P>();
        p.speed = speed;
        return p;
    }
};

TEST_F(ProjectileTest, AStraightShotFliesAlongTheLineItWasFiredOn) {
    struct Case {
        // The diagonal case has a direction of 0, 30, 40 with length 50, so at 5 u/s one second
        // gives 0, 3, 4. With launcher and target in one place the length is 0, and the checks for
        // finite values catch a division by it.
        const char* what;
        eng::Vec3 launcher, target;
        bool launcherLive, targetLive;
        eng::Vec3 after1s;
    } cases[] = {
        {"along +x", {0, 0, 0}, {10, 0, 0}, true, true, {5, 0, 0}},
        {"diagonal", {0, 0, 0}, {0, 30, 40}, true, true, {0, 3, 4}},
        {"launcher on the target: a zero direction", {2, 2, 2}, {2, 2, 2}, true, true, {0, 0, 0}},
        {"no launcher: not fired", {0, 0, 0}, {10, 0, 0}, false, true, {0, 0, 0}},
        {"no target: not fired", {0, 0, 0}, {10, 0, 0}, true, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto& launcher = point(c.launcher);
        auto& aim = point(c.target, "Aim");
        auto& o = world.createObject("Shot"); // no collider: free flight only
        auto& p = o.addComponent<NormalProjectile>();
        if (!c.launcherLive)
            world.destroy(&launcher);
        if (!c.targetLive)
            world.destroy(&aim);
        // This frame completes the destruction, so a shot without launcher or target is fired
        // after that object has gone.
        tw.frames(1);
        p.FireProjectile(c.launcherLive ? &launcher : nullptr, c.targetLive ? &aim : nullptr, 5, 0);
        EXPECT_EQ(p.m_fired, c.launcherLive && c.targetLive) << c.what;
        tw.simulate(1);
        const eng::Vec3 at = o.transform().position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << c.what;
        EXPECT_NEAR(at.x, c.after1s.x, 0.1) << c.what;
        EXPECT_NEAR(at.y, c.after1s.y, 0.1) << c.what;
        EXPECT_NEAR(at.z, c.after1s.z, 0.1) << c.what;
        EXPECT_TRUE(std::isfinite(p.m_direction.x)) << c.what;
        world.destroy(&o);
        tw.frames(1);
    }
}

TEST_F(ProjectileTest, AStraightShotLivesTenSecondsOnceFired) {
    auto& launcher = point({0, 0, 0});
    // 100 units away at 1 u/s, so the shot cannot arrive before its time is up.
    auto& aim = point({0, 100, 0}, "Aim");
    auto& p = shot<NormalProjectile>({0, 0, 0}, 1);
    eng::Handle<eng::GameObject> o(&p.gameObject());
    auto& idle = shot<NormalProjectile>({50, 0, 0}, 1);
    eng::Handle<eng::GameObject> unfired(&idle.gameObject());
    tw.frames(1);
    p.FireProjectile(&launcher, &aim, 1, 0);
    // 9.9 s and then 0.2 s more put the two checks on either side of the ten seconds.
    tw.simulate(9.9);
    EXPECT_TRUE(o);
    tw.simulate(0.2);
    EXPECT_FALSE(o);
    EXPECT_TRUE(unfired) << "a shot never fired is not timed";
}

TEST_F(ProjectileTest, ShotsDamageOnlyTheirTargetAndDieOnTheirFirstNonProjectile) {
    for (bool homing : {false, true}) {
        auto& launcher = point({0, 0, 0});
        Hurt& t = target({6, 0, 0});
        Hurt& bystander = target({0, 6, 0});
        // One shot at the target, one at the target through a wall, one passing into a bystander.
        BaseProjectile* a = homing ? static_cast<BaseProjectile*>(&shot<TrackingProjectile>({1, 0, 0}, 10))
                                   : &shot<NormalProjectile>({1, 0, 0}, 10);
        auto& b = shot<NormalProjectile>({0, 1, 0}, 10); // aimed at the target but flies into the bystander
        b.FireProjectile(&launcher, t.object, 9, 0);
        // Turned by hand after firing. The shot still has the first box as its target but meets
        // the other one, which must stop it without being harmed.
        b.m_direction = {0, 1, 0};
        a->FireProjectile(&launcher, t.object, 25, 0);
        eng::Handle<eng::GameObject> ha(&a->gameObject()), hb(&b.gameObject());
        // From x = 1 at 10 u/s the face of the box at x = 5.5 is less than half a second away.
        tw.simulate(1);
        EXPECT_FALSE(ha) << homing;
        EXPECT_FALSE(hb) << homing;
        // The entry is read below, so the test stops here if it is missing. The two shots carry 25
        // and 9, so the amount also tells which one did the damage.
        ASSERT_EQ(t.hits.size(), 1u) << homing;
        EXPECT_EQ(t.hits[0].first, &launcher);
        EXPECT_EQ(t.hits[0].second, 25);
        EXPECT_TRUE(bystander.hits.empty()) << homing;
        world.destroy(t.object);
        world.destroy(bystander.object);
        // The old boxes have to be gone before the second round puts new ones in the same places.
        tw.frames(1);
    }
}

TEST_F(ProjectileTest, AWallStopsAShotWithoutDamage) {
    auto& launcher = point({0, 0, 0});
    Hurt& t = target({8, 0, 0});
    auto& wall = world.createObject("Wall");
    wall.transform().setPosition({4, 0, 0});
    wall.addComponent<eng::BoxCollider>().setSize({0.5f, 4, 4});
    auto& p = shot<NormalProjectile>({1, 0, 0}, 10);
    p.FireProjectile(&launcher, t.object, 10, 0);
    eng::Handle<eng::GameObject> h(&p.gameObject());
    // Without the wall the shot would reach the target's face at x = 7.5 in about 0.65 s, so by
    // now the damage would have been done.
    tw.simulate(1.5);
    EXPECT_FALSE(h);
    EXPECT_TRUE(t.hits.empty());
}

TEST_F(ProjectileTest, TwoShotsMeetingBothFlyOn) {
    auto& left = point({0, 0, 0});
    auto& right = point({10, 0, 0});
    auto& a = shot<NormalProjectile>({2, 0, 0}, 4);
    auto& b = shot<NormalProjectile>({8, 0, 0}, 4);
    a.FireProjectile(&left, &right, 1, 0);
    b.FireProjectile(&right, &left, 1, 0);
    eng::Handle<eng::GameObject> ha(&a.gameObject()), hb(&b.gameObject());
    // The launch points have no colliders, so a shot can meet only the other one. After 1.2 s the
    // left one should be at 2 + 4 x 1.2 = 6.8, well past the meeting.
    tw.simulate(1.2); // they meet near x = 5 after 0.75 s
    EXPECT_TRUE(ha);
    EXPECT_TRUE(hb);
}

TEST_F(ProjectileTest, AHomingShotFollowsItsTargetAndEndsWhereItLastSawIt) {
    Hurt& t = target({10, 0, 0});
    // A second hurtable object further along the line, which the shot must not take as a new
    // target when its own is gone.
    Hurt& other = target({20, 0, 0});
    auto& p = world.createObject("Homing").addComponent<TrackingProjectile>(); // no collider
    p.speed = 5;
    p.FireProjectile(nullptr, t.object, 3, 0);
    EXPECT_EQ(p.m_target.get(), t.object) << "the launcher need not live";
    eng::Handle<eng::GameObject> h(&p.gameObject());
    tw.simulate(1);
    t.object->transform().setPosition({5, 5, 0});
    // The shot needs a frame to note the target's new place before the target is destroyed. By now
    // it has flown 5 units to about 5, 0, 0, which leaves 5 more to go.
    tw.frames(1);
    EXPECT_EQ(p.m_lastKnownPosition, (eng::Vec3{5, 5, 0}));
    world.destroy(t.object);
    tw.simulate(0.5); // at 5 u/s it has 5 units to go
    EXPECT_TRUE(h);
    tw.simulate(0.6);
    EXPECT_FALSE(h) << "it disappears at the last sighting";
    EXPECT_TRUE(other.hits.empty());

    auto& lost = world.createObject("Lost").addComponent<TrackingProjectile>();
    // One unit from the origin. With no target the last known position is the origin, so the shot
    // is soon there.
    lost.transform().setPosition({0, 1, 0});
    lost.FireProjectile(nullptr, nullptr, 3, 0);
    eng::Handle<eng::GameObject> hl(&lost.gameObject());
    tw.simulate(0.5);
    EXPECT_FALSE(hl) << "fired at nothing: it goes to the origin and ends there";
}

TEST_F(ProjectileTest, ABeamTicksOnItsIntervalWhileItsRayMeetsTheTarget) {
    // With an interval of 0.5 s the ticks fall at 0.5, 1.0 and 1.5 s, so 1.6 s gives three. A box
    // centred 2 units to the side begins at 1.5 and stays clear of the ray; one at z = 12 begins
    // at 11.5, past the length of 10.
    struct Case {
        const char* what;
        eng::Vec3 targetAt;
        bool withHandler;
        double seconds;
        size_t ticks;
        bool wallBetween = false;
    } cases[] = {
        {"held on: no tick before 0.5 s", {0, 0, 5}, true, 0.45, 0}, {"held on: the first tick at 0.5 s", {0, 0, 5}, true, 0.52, 1},
        {"held on for 1.6 s", {0, 0, 5}, true, 1.6, 3},
        {"beside the ray", {2, 0, 5}, true, 2, 0},
        {"beyond its length", {0, 0, 12}, true, 2, 0},
        {"no handler: no damage", {0, 0, 5}, false, 2, 0},
        {"a wall in between", {0, 0, 5}, true, 2, 0, true},
    };
    for (const Case& c : cases) {
        auto& muzzle = point({0, 0, 0}); // faces +z
        Hurt& t = target(c.targetAt, c.withHandler);
        eng::GameObject* wall = nullptr;
        if (c.wallBetween) {
            wall = &world.createObject("Wall");
            wall->transform().setPosition({0, 0, 2.5f});
            wall->addComponent<eng::BoxCollider>().setSize({4, 4, 0.2f});
        }
        auto& o = world.createObject("Beam");
        auto& line = o.addComponent<eng::LineRenderer>();
        auto& beam = o.addComponent<BeamProjectile>();
        beam.beamLength = 10;
        beam.FireProjectile(&muzzle, t.object, 4, 0.5f);
        tw.simulate(c.seconds);
        EXPECT_EQ(t.hits.size(), c.ticks) << c.what;
        for (auto& hit : t.hits) {
            EXPECT_EQ(hit.first, &muzzle);
            EXPECT_EQ(hit.second, 4);
        }
        // The two points are read below, so the test stops here if the line has not been drawn.
        ASSERT_EQ(line.positionCount(), 2) << c.what;
        EXPECT_EQ(line.getPosition(0), (eng::Vec3{0, 0, 0}));
        // It ends on the first thing in its way, else at its length.
        const float end = c.wallBetween ? 2.4f : (c.targetAt.x == 0 && c.targetAt.z < 10 ? c.targetAt.z - 0.5f : 10);
        // The near face counts: 2.5 - 0.1 = 2.4 for the wall and 5 - 0.5 = 4.5 for the target,
        // with or without a handler.
        EXPECT_NEAR(line.getPosition(1).z, end, 1e-3) << c.what;
        // The next case uses the same places, and a box left standing there would stop its beam.
        for (auto* x : {&muzzle, t.object, &o, wall})
            if (x)
                world.destroy(x);
        tw.frames(1);
    }
}

TEST_F(ProjectileTest, ABeamWithoutALauncherDrawsNothingAndKeepsItsLastLine) {
    Hurt& t = target({0, 0, 5});
    auto& o = world.createObject("Beam");
    auto& line = o.addComponent<eng::LineRenderer>();
    auto& beam = o.addComponent<BeamProjectile>();
    beam.FireProjectile(nullptr, t.object, 4, 0);
    // With an interval of 0 a working beam would have hit in every frame of this second, so no
    // hits at all means that it does nothing without a launcher.
    tw.simulate(1);
    EXPECT_EQ(line.positionCount(), 0);
    EXPECT_TRUE(t.hits.empty());
    auto& muzzle = point({0, 0, 0});
    beam.FireProjectile(&muzzle, t.object, 4, 0);
    tw.frames(2);
    EXPECT_EQ(t.hits.size(), 2u) << "an interval of 0 ticks every frame";
    world.destroy(&muzzle);
    tw.frames(3);
    EXPECT_EQ(line.positionCount(), 2);
    // Three more frames without the launcher add no tick, while the line keeps both its points.
    EXPECT_EQ(t.hits.size(), 2u);
}
