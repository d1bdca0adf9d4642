/*
 * Checks the enemy components from the content side: that they can be created by name with the
 * expected fields, and that the hazards' content check reports unusable settings at the right
 * place. Registration is compared against a table through the shared fixture helper. For the
 * content check, each row builds one object, passes it as the only object of a scene, and expects
 * either no problem or exactly one with a given path.
 */
#include <functional>
#include <string>
#include <vector>

#include "HazardsFixture.h"
#include "hazards/Done_WeaponController.h"
#include "hazards/EnemyShoots.h"
#include "hazards/HazardComponents.h"
#include "hazards/Health.h"
#include "hazards/HealthUi.h"
#include "hazards/Lifetime.h"
#include "hazards/MoveDestination.h"
#include "hazards/NormalProjectile.h"
#include "hazards/ShootingSystem.h"
#include "hazards/WanderingAI.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Slider.h"

using hazards_test::expectRegisteredWithFields;
using hazards_test::HazardsContentTest;

TEST(EnemyRegistration, ScenesCanNameEveryComponentWithItsFields) {
    // Field lists are compared whole and in order, so a renamed, added, dropped or reordered field
    // fails its row. An empty list claims that the type declares no field of a kind FieldNames
    // records.
    expectRegisteredWithFields({
        {"MessageHandler", {"messages"}},
        {"Health", {"maxHealth"}},
        {"HealthUi", {"slider", "followObject", "worldOffset", "barTemplate"}},
        {"NormalProjectile", {"speed"}},
        {"TrackingProjectile", {"speed"}},
        {"BeamProjectile", {"speed", "beamLength"}},
        {"RangeChecker", {"tags"}},
        {"TurretAi", {}}, // aiState is an enumeration, which FieldNames does not list
        {"TrackingSystem", {"speed"}},
        {"ShootingSystem", {"fireRate", "damage", "fieldOfView", "beam", "projectile", "projectileSpawns"}},
        {"EnemyShoots", {"shootProb", "SHOOT_COOLDOWN", "shootTimer", "bulletPrefab", "effect", "muzzleFlashEnemyPosition"}},
        {"Done_WeaponController", {"shot", "shotSpawn", "fireRate", "delay", "effect", "muzzleFlashEnemyPosition"}},
        {"EnemyController", {"patrol"}},
        {"Dragon", {}},
        {"Lifetime", {"seconds"}},
        {"WanderingAI", {"wanderRadius", "wanderTimer"}},
        {"AIRandom", {}},
        {"MoveDestination", {}},
        {"AIRandomNavMesh", {}},
    });
}

namespace {

struct EnemyContentTest : HazardsContentTest {
    // Returns a reference that already holds both its path and its root object, so the content
    // check can look at the template's components without loading anything.
    eng::TemplateRef tpl(const char* name, const std::function<void(eng::GameObject&)>& build) {
        auto& t = world.createTemplateObject(name);
        build(t);
        return {std::string("Prefabs/Shots/") + name, &t};
    }
};

} // namespace

TEST_F(EnemyContentTest, RefusesBadHealthShotsWithoutLifeAndUnfireableProjectiles) {
    // The three builders differ in what the checks look for: nothing at all, a Lifetime, or a
    // projectile component. A turret accepts a template with just the projectile, while
    // EnemyShoots and Done_WeaponController want a Lifetime on what they fire.
    auto noop = [](eng::GameObject&) {};
    auto withLife = [](eng::GameObject& t) { t.addComponent<Lifetime>(); };
    auto shot = [](eng::GameObject& t) { t.addComponent<NormalProjectile>(); };
    // A failing row breaks one rule only, as the loop insists on a single problem. The path ends
    // at the field when a value is wrong, and at the component when the object lacks a companion
    // component.
    struct Case {
        const char* name;
        std::function<void(eng::GameObject&, EnemyContentTest&)> build;
        const char* path; // empty: no problem
    } cases[] = {
        {"health", [](eng::GameObject& o, EnemyContentTest&) { o.addComponent<Health>(); }, ""},
        {"no health", [](eng::GameObject& o, EnemyContentTest&) { o.addComponent<Health>().maxHealth = 0; },
         "/objects/0/components/0/fields/maxHealth"},
        {"negative health", [](eng::GameObject& o, EnemyContentTest&) { o.addComponent<Health>().maxHealth = -5; },
         "/objects/0/components/0/fields/maxHealth"},
        {"bar of nothing", [](eng::GameObject& o, EnemyContentTest&) { o.addComponent<HealthUi>(); },
         "/objects/0/components/0/fields/slider"},
        {"bar",
         [](eng::GameObject& o, EnemyContentTest& t) {
             // The slider sits on another object; a direct reference to it is enough, with no
             // template needed.
             o.addComponent<HealthUi>().slider = &t.world.createObject("Bar").addComponent<eng::Slider>();
         },
         ""},
        {"bar made from a template", [&](eng::GameObject& o, EnemyContentTest& t) {
             // The other way to satisfy the check: slider stays null, but the template carries a
             // Slider on its root.
             o.addComponent<HealthUi>().barTemplate = t.tpl("Bar", [](eng::GameObject& b) { b.addComponent<eng::Slider>(); });
         }, ""},
        {"bar template of no slider", [&](eng::GameObject& o, EnemyContentTest& t) {
             o.addComponent<HealthUi>().barTemplate = t.tpl("NoBar", noop);
         }, "/objects/0/components/0/fields/barTemplate"},
        {"turret", [&](eng::GameObject& o, EnemyContentTest& t) { o.addComponent<ShootingSystem>().projectile = t.tpl("Ok", shot); }, ""},
        {"turret of a rock",
         [&](eng::GameObject& o, EnemyContentTest& t) { o.addComponent<ShootingSystem>().projectile = t.tpl("Rock", noop); },
         "/objects/0/components/0/fields/projectile"},
        {"turret of nothing", [](eng::GameObject& o, EnemyContentTest&) { o.addComponent<ShootingSystem>(); },
         "/objects/0/components/0/fields/projectile"},
        {"enemy", [&](eng::GameObject& o, EnemyContentTest& t) { o.addComponent<EnemyShoots>().bulletPrefab = t.tpl("Lives", withLife); }, ""},
        {"enemy shot forever",
         [&](eng::GameObject& o, EnemyContentTest& t) { o.addComponent<EnemyShoots>().bulletPrefab = t.tpl("Forever", noop); },
         "/objects/0/components/0/fields/bulletPrefab"},
        {"weapon",
         [&](eng::GameObject& o, EnemyContentTest& t) {
             auto& w = o.addComponent<Done_WeaponController>();
             // Both fields are set because the default fireRate is itself refused, as the row
             // "weapon without rate" shows.
             w.shot = t.tpl("Lives2", withLife), w.fireRate = 0.5f;
         },
         ""},
        {"weapon shot forever",
         [&](eng::GameObject& o, EnemyContentTest& t) {
             auto& w = o.addComponent<Done_WeaponController>();
             // A valid rate leaves the missing Lifetime as the only problem.
             w.shot = t.tpl("Forever2", noop), w.fireRate = 0.5f;
         },
         "/objects/0/components/0/fields/shot"},
        {"weapon without rate",
         [&](eng::GameObject& o, EnemyContentTest& t) { o.addComponent<Done_WeaponController>().shot = t.tpl("Lives3", withLife); },
         "/objects/0/components/0/fields/fireRate"},
        {"wanderer without agent", [](eng::GameObject& o, EnemyContentTest&) { o.addComponent<WanderingAI>(); }, "/objects/0/components/0"},
        {"courier without agent", [](eng::GameObject& o, EnemyContentTest&) { o.addComponent<MoveDestination>(); }, "/objects/0/components/0"},
        {"courier",
         [](eng::GameObject& o, EnemyContentTest&) {
             // The agent on the same object is all that separates this row from "courier without
             // agent".
             o.addComponent<eng::NavMeshAgent>();
             o.addComponent<MoveDestination>();
         },
         ""},
    };
    for (const auto& c : cases) {
        auto& o = world.createTemplateObject(c.name);
        c.build(o, *this);
        // With one object in the scene, paths begin with /objects/0. Templates made by tpl are
        // reached only through the fields that refer to them, as none are handed over for checking
        // in their own right.
        auto problems = check({&o});
        // Joined so that a row with the wrong number of problems prints them all.
        std::string all;
        for (const auto& p : problems)
            all += p.text() + "\n";
        if (std::string(c.path).empty()) {
            EXPECT_TRUE(problems.empty()) << c.name << ": " << all;
        } else {
            // ASSERT rather than EXPECT, because the next line indexes the first problem. It also
            // ends the test, so rows after a wrong count are not run.
            ASSERT_EQ(problems.size(), 1u) << c.name << ": " << all;
            EXPECT_EQ(problems[0].path, c.path) << c.name;
        }
    }
}
