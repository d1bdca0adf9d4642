/*
 * Exercises a turret built from cooperating parts. A range component lists the candidates that
 * enter its trigger, the AI picks one by its rule and passes it to a tracker, which turns the
 * object, and to a shooter, which makes projectiles or beams from a template. Some tests fill the
 * candidate list or set the target by hand to isolate one part, while others move physics bodies
 * through the whole chain. Shots are counted in static fields shared by all the tests.
 */
#include <cmath>
#include <string>
#include <vector>

#include "HazardsFixture.h"
#include "hazards/BaseProjectile.h"
#include "hazards/BeamProjectile.h"
#include "hazards/Health.h"
#include "hazards/RangeChecker.h"
#include "hazards/ShootingSystem.h"
#include "hazards/TrackingSystem.h"
#include "hazards/TurretAi.h"
#include "platform/physics/Collider.h"

using hazards_test::HazardsTest;

namespace {

// A projectile that only records how it was fired.
struct FireCounter final : BaseProjectile {
    ENG_COMPONENT(FireCounter)
    static inline int fired = 0;
    // The fields are static because the shooter makes the projectiles itself and a test holds no
    // reference to them.
    static inline eng::GameObject* lastTarget = nullptr;
    static inline int lastDamage = 0;
    static inline float lastAttackSpeed = 0;
    void FireProjectile(eng::GameObject*, eng::GameObject* target, int damage, float attackSpeed) override {
        ++fired;
        lastTarget = target, lastDamage = damage, lastAttackSpeed = attackSpeed;
    }
};

// Catches NaN as well as infinity in any of the four parts, which is what normalising a
// zero-length direction could leave behind.
bool finite(eng::Rotation r) { return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w); }

} // namespace

struct TurretTest : HazardsTest {
    // Static counts outlive a test, so each one starts from zero. The other recorded values are
    // read only after a volley in the same test and need no reset.
    TurretTest() { FireCounter::fired = 0; }

    // Has no collider, so the range trigger does not notice it. Tests using it add it to the list
    // or set it as the target themselves.
    eng::GameObject& candidate(eng::Vec3 at, int maxHealth = 100, const char* tag = "Enemy") {
        auto& o = world.createObject("Candidate");
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<Health>().maxHealth = maxHealth;
        return o;
    }
    // A candidate the physics sees: a kinematic body with a small box.
    eng::GameObject& body(eng::Vec3 at, const char* tag = "Enemy") {
        auto& o = candidate(at, 100, tag);
        // Kinematic, so the body stays where a test places it instead of being pushed by the
        // simulation.
        floatingBody(o).setKinematic(true);
        o.addComponent<eng::BoxCollider>();
        return o;
    }
    eng::GameObject& shotTemplate() {
        auto& t = world.createTemplateObject("Shot");
        t.addComponent<FireCounter>();
        return t;
    }
    // A turret at the origin facing +z with the four parts, a 5-unit trigger range and one muzzle.
    struct Turret {
        eng::GameObject* object;
        RangeChecker* range;
        TurretAi* ai;
        TrackingSystem* tracker;
        ShootingSystem* shooter;
    };
    Turret turret(TurretAi::AiStates rule = TurretAi::AiStates::NEAREST) {
        auto& o = world.createObject("Turret");
        auto& trigger = o.addComponent<eng::SphereCollider>();
        trigger.setRadius(5);
        trigger.setTrigger(true);
        auto& range = o.addComponent<RangeChecker>();
        // Only these two tags are listed; a body with another tag must be ignored even inside the
        // trigger.
        range.tags = {"Enemy", "Crate"};
        auto& ai = o.addComponent<TurretAi>();
        ai.aiState = rule;
        auto& tracker = o.addComponent<TrackingSystem>();
        auto& shooter = o.addComponent<ShootingSystem>();
        auto& muzzle = world.createObject("Muzzle");
        muzzle.transform().setParent(&o.transform(), false);
        muzzle.transform().setLocalPosition({0, 0, 0.5f});
        // The muzzle is the only spawn point at first, so a volley is one shot unless a test adds
        // more.
        shooter.projectileSpawns = {&muzzle};
        return {&o, &range, &ai, &tracker, &shooter};
    }
};

TEST_F(TurretTest, EachRulePicksItsTargetAndTiesGoToTheFirstEntered) {
    using S = TurretAi::AiStates;
    struct Cand {
        eng::Vec3 at;
        int maxHealth;
        // Damage separates current from maximum health. In the "weakest" case the first candidate
        // drops to 10 of 100 and still loses to the undamaged one with a maximum of 50.
        int damaged = 0;
    };
    struct Case {
        const char* what;
        S rule;
        std::vector<Cand> cands;
        // An index into the candidates, in entry order. In the "furthest" case the distances are
        // 5, 8 and 8, so the first of the two eights wins, index 1.
        int chosen; // -1: none
    } cases[] = {
        {"nearest", S::NEAREST, {{{0, 0, 5}, 100}, {{0, 0, 3}, 100}}, 1},
        {"nearest tie", S::NEAREST, {{{0, 0, 4}, 100}, {{4, 0, 0}, 100}}, 0},
        {"furthest", S::FURTHEST, {{{0, 0, 5}, 100}, {{0, 0, 8}, 100}, {{8, 0, 0}, 100}}, 1},
        {"weakest ranks by the maximum", S::WEAKEST, {{{0, 0, 1}, 100, 90}, {{0, 0, 2}, 50}}, 1},
        {"weakest tie", S::WEAKEST, {{{0, 0, 1}, 50}, {{0, 0, 2}, 50}}, 0},
        {"strongest", S::STRONGEST, {{{0, 0, 1}, 50}, {{0, 0, 2}, 100}, {{0, 0, 3}, 100}}, 1},
        {"empty range", S::STRONGEST, {}, -1},
    };
    for (const Case& c : cases) {
        Turret t = turret(c.rule);
        std::vector<eng::GameObject*> objs;
        for (const Cand& cd : c.cands) {
            auto& o = candidate(cd.at, cd.maxHealth);
            objs.push_back(&o);
            // Filling the list directly fixes the entry order that decides ties, and allows
            // distances beyond the trigger's radius of 5.
            t.range->m_targets.emplace_back(&o);
        }
        // A first frame lets the new components start before damage is dealt; the second lets the
        // rule choose with the damage in place.
        tw.frames(1);
        for (size_t i = 0; i < c.cands.size(); ++i)
            objs[i]->getComponent<Health>()->DoDamage(c.cands[i].damaged, nullptr);
        tw.frames(1);
        eng::GameObject* want = c.chosen < 0 ? nullptr : objs[static_cast<size_t>(c.chosen)];
        // The tracker and the shooter must agree on the target, so both are checked.
        EXPECT_EQ(t.tracker->m_target.get(), want) << c.what;
        EXPECT_EQ(t.shooter->m_target.get(), want) << c.what;
        world.destroy(t.object);
        for (auto* o : objs)
            world.destroy(o);
        t.range->m_targets.clear();
        tw.frames(1);
    }
}

TEST_F(TurretTest, DestroyedCandidatesAreSkippedAndPurged) {
    Turret t = turret(TurretAi::AiStates::NEAREST);
    auto& nearest = candidate({0, 0, 1});
    auto& other = candidate({0, 0, 4});
    // The same object is listed twice, as happens with two colliders. The purge has to remove both
    // entries, leaving one of three.
    t.range->m_targets = {&nearest, &other, &nearest};
    tw.frames(1);
    EXPECT_EQ(t.tracker->m_target.get(), &nearest);
    world.destroy(&nearest); // no exit event comes for it
    tw.frames(2);
    EXPECT_EQ(t.tracker->m_target.get(), &other);
    EXPECT_EQ(t.range->m_targets.size(), 1u);
    world.destroy(&other);
    tw.frames(2);
    // With nobody left the shooter's target must be cleared too, not just the list.
    EXPECT_EQ(t.shooter->m_target.get(), nullptr);
    EXPECT_TRUE(t.range->m_targets.empty());
}

TEST_F(TurretTest, CandidatesEnterAndLeaveTheRangeByTag) {
    Turret t = turret();
    // All four bodies start well outside the radius of 5, so that moving them in produces real
    // enter events.
    auto& enemy = body({0, 0, 20});
    auto& crate = body({0, 0, 21}, "Crate");
    auto& stranger = body({0, 0, 22}, "Untagged");
    auto& twoColliders = body({0, 0, 23});
    twoColliders.addComponent<eng::SphereCollider>().setRadius(0.3f);
    tw.frames(2);
    EXPECT_TRUE(t.range->m_targets.empty());
    for (auto* o : {&enemy, &crate, &stranger, &twoColliders})
        o->transform().setPosition({0, 0, 2});
    tw.frames(3);
    EXPECT_TRUE(t.range->InRange(&enemy));
    EXPECT_TRUE(t.range->InRange(&crate));
    EXPECT_FALSE(t.range->InRange(&stranger));
    // The list holds one entry per collider, not per object. With the enemy and the crate that
    // makes 4.
    EXPECT_EQ(std::count(t.range->m_targets.begin(), t.range->m_targets.end(), eng::Handle<eng::GameObject>(&twoColliders)), 2);
    EXPECT_EQ(t.range->m_targets.size(), 4u);
    enemy.transform().setPosition({0, 0, 20});
    // Only the sphere's centre moves, to z 2 + 40 = 42, while the box stays inside. One entry goes
    // and the object still counts as in range; the crate's entry is the other one left.
    twoColliders.getComponent<eng::SphereCollider>()->setCenter({0, 0, 40}); // one collider leaves
    tw.frames(3);
    EXPECT_FALSE(t.range->InRange(&enemy));
    EXPECT_EQ(t.range->m_targets.size(), 2u);
    EXPECT_TRUE(t.range->InRange(&twoColliders));
}

TEST_F(TurretTest, TheTrackerTurnsAtItsSpeedAndStopsOnTheAim) {
    struct Case {
        float speed;
        double seconds;
        // The target lies 90 degrees to the side. At 90 degrees a second, half a second gives 45;
        // two seconds would allow 180, but the turn stops on the aim at 90.
        float turned; // degrees from +z towards +x
    } cases[] = {{90, 0.5, 45}, {90, 2, 90}, {30, 1, 30}, {3, 1, 3}};
    for (const Case& c : cases) {
        auto& o = world.createObject("Tracker");
        auto& tr = o.addComponent<TrackingSystem>();
        tr.speed = c.speed;
        auto& target = candidate({10, 0, 0});
        tw.frames(1); // the first frame: no ball, no target
        // Set after the first frame, in which the tracker looks for a default target of its own.
        tr.SetTarget(&target);
        tw.simulate(c.seconds);
        const eng::Vec3 f = o.transform().forward();
        // With x first and z second, atan2 measures from +z towards +x, matching the table.
        const float deg = std::atan2(f.x, f.z) * 180 / 3.14159265f;
        // The tolerance is one frame's turn at sixty frames a second, for example 1.5 degrees at
        // speed 90.
        EXPECT_NEAR(deg, c.turned, c.speed / 60 + 0.01f) << c.speed << " deg/s for " << c.seconds << " s";
        world.destroy(&o);
        world.destroy(&target);
    }
}

TEST_F(TurretTest, NoAimAndATargetOnTheTurretLeaveTheOrientationWhole) {
    auto& o = world.createObject("Tracker");
    o.transform().setPosition({1, 2, 3});
    o.transform().setRotation(eng::Rotation::euler(0, 30, 0));
    auto& tr = o.addComponent<TrackingSystem>();
    tr.speed = 90;
    tw.frames(5); // no target at all
    EXPECT_FALSE(tr.hasAim());
    EXPECT_TRUE(finite(o.transform().rotation()));
    EXPECT_NEAR(o.transform().eulerAngles().y, 30, 1e-3);
    auto& onTop = candidate({1, 2, 3});
    // The target shares the turret's position, so the direction to it has no length and gives no
    // aim. The 30 degrees set earlier must survive.
    tr.SetTarget(&onTop);
    tw.frames(5);
    EXPECT_FALSE(tr.hasAim());
    EXPECT_NEAR(o.transform().eulerAngles().y, 30, 1e-3);
    onTop.transform().setPosition({1, 2, 13}); // straight ahead along +z
    // Turning back 30 degrees at 90 a second takes a third of a second, so one second is ample.
    tw.simulate(1);
    EXPECT_NEAR(o.transform().eulerAngles().y, 0, 1e-3);
    // Unlike before, there now is an earlier aim, and it must stay in force rather than be
    // replaced by an empty direction.
    onTop.transform().setPosition({1, 2, 3}); // back onto the turret: the last aim holds
    tw.frames(5);
    EXPECT_TRUE(finite(o.transform().rotation()));
    EXPECT_NEAR(o.transform().eulerAngles().y, 0, 1e-3);
}

TEST_F(TurretTest, TimedShotsFireOnTheirRateWithinTheFieldOfView) {
    struct Case {
        const char* what;
        float fov;
        eng::Vec3 targetAt;
        double seconds;
        // Durations stop just off a multiple of the 0.5 s rate so that rounding cannot decide the
        // count: 2.01 s holds four volleys and 0.48 s none. The field of view is compared with the
        // whole angle from forward, so 91 admits a target at 90 degrees, and strictly, so 0
        // rejects even one dead ahead.
        int volleys;
    } cases[] = {
        {"in view: one each 0.5 s, the first after 0.5 s", 10, {0, 0, 10}, 2.01, 4},
        {"just short of the first", 10, {0, 0, 10}, 0.48, 0},
        {"out of view", 10, {10, 0, 0}, 3, 0},
        {"a field of view of 0 never fires", 0, {0, 0, 10}, 3, 0},
        {"wide view", 91, {10, 0, 0}, 1.01, 2},
    };
    auto& tpl = shotTemplate();
    for (const Case& c : cases) {
        // The cases share the static count, so it is reset for each.
        FireCounter::fired = 0;
        auto& o = world.createObject("Gun");
        auto& s = o.addComponent<ShootingSystem>();
        s.fireRate = 0.5f, s.fieldOfView = c.fov, s.damage = 7;
        s.projectile.root = &tpl;
        // The gun is its own single spawn point, so volleys and shots are the same number. It has
        // no tracker and keeps facing +z.
        s.projectileSpawns = {&o};
        auto& target = candidate(c.targetAt);
        tw.frames(1);
        s.SetTarget(&target);
        tw.simulate(c.seconds);
        EXPECT_EQ(FireCounter::fired, c.volleys) << c.what;
        if (c.volleys) {
            EXPECT_EQ(FireCounter::lastTarget, &target);
            EXPECT_EQ(FireCounter::lastDamage, 7);
            // The fire rate is handed to the projectile unchanged as its attack speed, so an exact
            // comparison holds.
            EXPECT_EQ(FireCounter::lastAttackSpeed, 0.5f);
        }
        world.destroy(&o);
        world.destroy(&target);
    }
}

TEST_F(TurretTest, ARunOutTimerFiresAtOnceWhenTheTargetComesIntoView) {
    auto& o = world.createObject("Gun");
    auto& s = o.addComponent<ShootingSystem>();
    s.fireRate = 0.5f, s.fieldOfView = 10;
    s.projectile.root = &shotTemplate();
    auto& second = world.createObject("Muzzle2");
    auto& gone = world.createObject("Gone");
    // One entry is null and another is destroyed on the next line; both must be passed over
    // without stopping the volley.
    s.projectileSpawns = {&o, nullptr, &gone, &second};
    world.destroy(&gone);
    auto& target = candidate({10, 0, 0});
    tw.frames(1);
    s.SetTarget(&target);
    // Six intervals pass with the target 90 degrees off. The timer runs out, but no shot may be
    // fired or saved up.
    tw.simulate(3);
    EXPECT_EQ(FireCounter::fired, 0);
    target.transform().setPosition({0, 0, 10});
    tw.frames(1);
    EXPECT_EQ(FireCounter::fired, 2) << "one volley, from the two live spawn points";
    EXPECT_EQ(s.m_lastProjectiles.size(), 2u);
    // Firing restarted the timer, so another half second brings one volley of two, with no
    // catching up for the missed ones.
    tw.simulate(0.51);
    EXPECT_EQ(FireCounter::fired, 4);
}

TEST_F(TurretTest, BeamsComeAndGoWithTheTargetAndWithTheirShooter) {
    auto& tpl = world.createTemplateObject("Beam");
    tpl.addComponent<BeamProjectile>();
    Turret t = turret();
    t.shooter->beam = true, t.shooter->fieldOfView = 20, t.shooter->fireRate = 0.5f;
    t.shooter->projectile.root = &tpl;
    auto& second = world.createObject("Muzzle2");
    second.transform().setParent(&t.object->transform(), false);
    // Together with the built-in muzzle this makes two spawn points, hence two beams.
    t.shooter->projectileSpawns.emplace_back(&second);
    auto& target = body({0, 0, 3});
    tw.frames(3);
    ASSERT_EQ(t.shooter->m_target.get(), &target);
    ASSERT_EQ(t.shooter->m_lastProjectiles.size(), 2u);
    // Copied handles let the test see the beams themselves disappear after the shooter has emptied
    // its own list.
    std::vector<eng::Handle<eng::GameObject>> beams = t.shooter->m_lastProjectiles;
    tw.frames(10);
    EXPECT_EQ(t.shooter->m_lastProjectiles, beams) << "a beam is made once, not each frame";

    // About 3 units away but some 80 degrees off forward, so the target is kept and only the field
    // of view of 20 fails.
    target.transform().setPosition({3, 0, 0.5f}); // in range, out of view
    tw.frames(3);
    EXPECT_TRUE(t.shooter->m_lastProjectiles.empty());
    EXPECT_FALSE(beams[0]);
    EXPECT_FALSE(beams[1]);

    target.transform().setPosition({0, 0, 3}); // back in view
    tw.frames(3);
    ASSERT_EQ(t.shooter->m_lastProjectiles.size(), 2u);
    // Coming back into view makes new beams, so the handles are taken again.
    beams = t.shooter->m_lastProjectiles;

    // Beyond the radius of 5 the target itself is lost, a different path to the same clean-up.
    target.transform().setPosition({0, 0, 30}); // out of range: the turret has no target
    tw.frames(3);
    EXPECT_TRUE(t.shooter->m_lastProjectiles.empty());
    EXPECT_FALSE(beams[0]);

    target.transform().setPosition({0, 0, 3});
    tw.frames(3);
    beams = t.shooter->m_lastProjectiles;
    ASSERT_EQ(beams.size(), 2u);
    // Beams must not outlive their shooter, even though the target is still in range and in view.
    world.destroy(t.object); // the piece holding the turret goes
    tw.frames(1);
    EXPECT_FALSE(beams[0]);
    EXPECT_FALSE(beams[1]);
}

TEST_F(TurretTest, ATemplateWithoutAProjectileIsMadeButNotFired) {
    auto& tpl = world.createTemplateObject("Rock");
    auto& o = world.createObject("Gun");
    auto& s = o.addComponent<ShootingSystem>();
    s.fireRate = 0.5f, s.fieldOfView = 10;
    s.projectile.root = &tpl;
    s.projectileSpawns = {&o};
    auto& target = candidate({0, 0, 10});
    tw.frames(1);
    s.SetTarget(&target);
    tw.simulate(0.51);
    // The copy is made and remembered although it has no projectile component to fire.
    ASSERT_EQ(s.m_lastProjectiles.size(), 1u);
    EXPECT_EQ(s.m_lastProjectiles[0]->name(), "Rock");
    s.projectile.root = nullptr;
    // Called directly to skip the timer. With no template it must leave the earlier entry alone.
    s.SpawnProjectiles();
    EXPECT_EQ(s.m_lastProjectiles.size(), 1u) << "no template: nothing happens";
}

TEST_F(TurretTest, WithoutTurretAiTheSystemsAimAtTheBall) {
    auto& ball = world.createObject("Ball");
    ball.setTag("Player");
    ball.transform().setPosition({0, 0, 10});
    auto& o = world.createObject("Gun");
    auto& tr = o.addComponent<TrackingSystem>();
    auto& s = o.addComponent<ShootingSystem>();
    tw.frames(1);
    // Nobody called SetTarget: each system found the object tagged "Player" by itself within the
    // first frame.
    EXPECT_EQ(tr.m_target.get(), &ball);
    EXPECT_EQ(s.m_target.get(), &ball);
    // An idle AI must not overwrite the target that the tracker found for itself.
    o.addComponent<TurretAi>(); // without a RangeChecker it stays idle
    tw.frames(2);
    EXPECT_EQ(tr.m_target.get(), &ball);
}
