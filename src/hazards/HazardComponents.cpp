/*
 * Registers the hazard components and builds the content check that looks for ones placed where
 * they cannot work. The check walks the objects of the loaded scenes and templates and hands their
 * components to componentFaults, which applies the movement and camera rules and then calls
 * enemyFaults for the damage, turret and enemy rules. Both append to one Fault list, and the
 * caller turns its entries into problems with a location. Scenes give a path by index, while
 * templates give a file and put the object's name in the text.
 */
#include "hazards/HazardComponents.h"

#include <string>
#include <vector>

#include "hazards/AIRandom.h"
#include "hazards/AIRandomNavMesh.h"
#include "hazards/BaseProjectile.h"
#include "hazards/BeamProjectile.h"
#include "hazards/BlockMovesHorizontal.h"
#include "hazards/BlockMovesVertical.h"
#include "hazards/Boulder.h"
#include "hazards/CubeScaler.h"
#include "hazards/Done_WeaponController.h"
#include "hazards/Dragon.h"
#include "hazards/EnemyController.h"
#include "hazards/EnemyShoots.h"
#include "hazards/Health.h"
#include "hazards/HealthUi.h"
#include "hazards/Lifetime.h"
#include "hazards/MessageHandler.h"
#include "hazards/MoveDestination.h"
#include "hazards/NormalProjectile.h"
#include "hazards/PendulumAxe.h"
#include "hazards/PixelCamera.h"
#include "hazards/RangeChecker.h"
#include "hazards/RepeatFromCode.h"
#include "hazards/Rotator.h"
#include "hazards/ShootingSystem.h"
#include "hazards/SnapToPixel.h"
#include "hazards/SpawnController.h"
#include "hazards/SpawnObject.h"
#include "hazards/SpawnRandom.h"
#include "hazards/SpawnRandomBuilding.h"
#include "hazards/SpikeHorizontal.h"
#include "hazards/SpikeVertical.h"
#include "hazards/TrackingProjectile.h"
#include "hazards/TrackingSystem.h"
#include "hazards/TransformController.h"
#include "hazards/TurretAi.h"
#include "hazards/WanderingAI.h"
#include "hazards/changeColor.h"
#include "hazards/spawnRows.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Slider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

void registerHazardComponents(eng::ComponentRegistry& registry) {
    // BaseProjectile is abstract and so has no entry; the shots derived from it are added one by
    // one.
    registry.add<BlockMovesHorizontal>();
    registry.add<BlockMovesVertical>();
    registry.add<SpikeHorizontal>();
    registry.add<SpikeVertical>();
    registry.add<PendulumAxe>();
    registry.add<Rotator>();
    registry.add<CubeScaler>();
    registry.add<Boulder>();
    registry.add<TransformController>();
    registry.add<SpawnRandom>();
    registry.add<SpawnRandomBuilding>();
    registry.add<spawnRows>();
    registry.add<changeColor>();
    registry.add<RepeatFromCode>();
    registry.add<SpawnController>();
    registry.add<SpawnObject>();
    registry.add<PixelCamera>();
    registry.add<SnapToPixel>();
    registry.add<MessageHandler>();
    registry.add<Health>();
    registry.add<HealthUi>();
    registry.add<NormalProjectile>();
    registry.add<TrackingProjectile>();
    registry.add<BeamProjectile>();
    registry.add<RangeChecker>();
    registry.add<TurretAi>();
    registry.add<TrackingSystem>();
    registry.add<ShootingSystem>();
    registry.add<Lifetime>();
    registry.add<EnemyShoots>();
    registry.add<Done_WeaponController>();
    registry.add<EnemyController>();
    registry.add<Dragon>();
    registry.add<WanderingAI>();
    registry.add<AIRandom>();
    registry.add<MoveDestination>();
    registry.add<AIRandomNavMesh>();
}

namespace {

// field names the faulty field, or is empty when the fault concerns the component as a whole; the
// callers then leave the field part out of the location.
struct Fault {
    std::string field, why;
};

// A template some component creates copies of, or none when the field names none.
const eng::GameObject* rootOf(const eng::TemplateRef& t) { return t.root.get(); }

// The damage, turret and enemy components.
void enemyFaults(const eng::GameObject& o, const eng::Component& c, std::vector<Fault>& out) {
    // Each cast gives null for a component of another type, so a component passes through all
    // these tests and only the matching ones act.
    if (auto* h = dynamic_cast<const Health*>(&c); h && h->maxHealth <= 0)
        out.push_back({"maxHealth", "must be above 0 (its bar divides by it), not " + std::to_string(h->maxHealth)});
    // A slider set in the scene or a barTemplate path is enough here. A path whose template has no
    // root adds no fault in this function.
    if (auto* u = dynamic_cast<const HealthUi*>(&c); u && !u->slider && u->barTemplate.path.empty())
        out.push_back({"slider", "HealthUi names no slider to show the hit points on, and no barTemplate to make one"});
    // HealthUi::start looks for the Slider inside the copied bar; without one, UpdateUi would have
    // nothing to set.
    if (auto* u = dynamic_cast<const HealthUi*>(&c); u && rootOf(u->barTemplate) && !rootOf(u->barTemplate)->getComponentInChildren<eng::Slider>())
        out.push_back({"barTemplate", "template \"" + u->barTemplate.path + "\" holds no Slider"});
    if (auto* s = dynamic_cast<const ShootingSystem*>(&c)) {
        const eng::GameObject* p = rootOf(s->projectile);
        // Three cases: an empty path is reported as no projectile, a loaded template must carry a
        // BaseProjectile on its root object, and a path without a loaded root is passed over.
        if (!p && s->projectile.path.empty())
            out.push_back({"projectile", "ShootingSystem names no projectile to fire"});
        else if (p && !p->getComponent<BaseProjectile>())
            out.push_back({"projectile", "template \"" + s->projectile.path +
                                             "\" carries no projectile component (NormalProjectile, TrackingProjectile or "
                                             "BeamProjectile): its copies would never be fired"});
    }
    // Shots made as roots must end on their own, or a long course fills with them.
    auto needsLifetime = [&out](const eng::TemplateRef& t, const char* field) {
        // Looks at the template's root object alone: a Lifetime on a child does not count. An
        // empty reference has no root and adds nothing.
        const eng::GameObject* r = rootOf(t);
        if (r && !r->getComponent<Lifetime>())
            out.push_back({field, "template \"" + t.path + "\" has no Lifetime: its copies would pile up"});
    };
    if (auto* e = dynamic_cast<const EnemyShoots*>(&c))
        needsLifetime(e->bulletPrefab, "bulletPrefab");
    if (auto* w = dynamic_cast<const Done_WeaponController*>(&c)) {
        needsLifetime(w->shot, "shot");
        // Negated rather than written as a test for 0 or less, so that NaN is refused too.
        if (!(w->fireRate > 0))
            out.push_back({"fireRate", "must be above 0 seconds, not " + std::to_string(w->fireRate)});
    }
    const bool needsAgent = dynamic_cast<const WanderingAI*>(&c) || dynamic_cast<const MoveDestination*>(&c);
    if (needsAgent && !o.getComponent<eng::NavMeshAgent>())
        out.push_back({"", std::string(c.typeName()) + " needs a NavMeshAgent on its own object; without one it does nothing"});
}

// What is wrong with one component where it sits.
void componentFaults(const eng::GameObject& o, const eng::Component& c, std::vector<Fault>& out) {
    // PatrolMover is a base class, so one cast covers the horizontal and vertical blocks and
    // whatever else derives from it.
    const bool needsBody = dynamic_cast<const PatrolMover*>(&c) || dynamic_cast<const PendulumAxe*>(&c);
    if (needsBody && !o.getComponent<eng::Rigidbody>())
        out.push_back({"", std::string(c.typeName()) + " needs a Rigidbody on its own object; without one it does nothing"});
    // lowestHeight is startHeight, the bottom of the pulse. The values drawn in awake start at 1,
    // so only the scene's own value can be too low; NaN fails the comparison too.
    if (auto* s = dynamic_cast<const CubeScaler*>(&c); s && !(s->lowestHeight() > 0))
        out.push_back({"startHeight", "the first pulse would flatten the object: startHeight " +
                                          std::to_string(s->startHeight) + " must be above 0"});
    if (auto* p = dynamic_cast<const PixelCamera*>(&c)) {
        if (p->referenceHeight <= 0)
            out.push_back({"referenceHeight", "must be a positive number of pixels, not " + std::to_string(p->referenceHeight)});
        if (p->pixelsPerUnit <= 0)
            out.push_back({"pixelsPerUnit", "must be positive, not " + std::to_string(p->pixelsPerUnit)});
        if (!o.getComponent<eng::Camera>())
            out.push_back({"", "PixelCamera needs a Camera on its own object"});
    }
    if (auto* s = dynamic_cast<const SpawnController*>(&c); s && !s->spawn)
        out.push_back({"spawn", "SpawnController names nothing to switch"});
    enemyFaults(o, c, out);
}

// Checks one object, then its children, depth first. The location is the file only, so the text
// names the object, for example: object "Axe" Health.maxHealth: must be above 0 (its bar divides
// by it), not 0. Transforms are not skipped as in the scenes, since no component index is reported
// here.
void templateTree(const std::string& file, const eng::GameObject& o, eng::Problems& out) {
    for (const auto& c : o.components()) {
        std::vector<Fault> faults;
        componentFaults(o, *c, faults);
        for (const Fault& f : faults)
            out.push_back({file, "", "object \"" + o.name() + "\" " + std::string(c->typeName()) +
                                         (f.field.empty() ? "" : "." + f.field) + ": " + f.why});
    }
    for (const eng::Transform* child : o.transform().children())
        templateTree(file, child->gameObject(), out);
}

} // namespace

eng::ContentCheck hazardsContentCheck() {
    return [](const eng::LoadedContent& content, eng::Problems& out) {
        for (const auto& scene : content.scenes) {
            for (size_t i = 0; i < scene.objects.size(); ++i) {
                const eng::GameObject* o = scene.objects[i];
                size_t index = 0; // scene files list components without the transform
                for (const auto& c : o->components()) {
                    if (dynamic_cast<const eng::Transform*>(c.get()))
                        continue;
                    std::vector<Fault> faults;
                    componentFaults(*o, *c, faults);
                    // The index grows for every listed component, faulty or not. If the object at
                    // 3 holds a Transform, a Rotator and a Health with maxHealth 0, the Health is
                    // reported at /objects/3/components/1/fields/maxHealth.
                    const std::string at = "/objects/" + std::to_string(i) + "/components/" + std::to_string(index++);
                    for (const Fault& f : faults)
                        out.push_back({scene.file, f.field.empty() ? at : at + "/fields/" + f.field, f.why});
                }
            }
        }
        // A template without a root has no tree to walk and is passed over.
        for (const auto& t : content.templates)
            if (t.root)
                templateTree("Resources/" + t.path + ".json", *t.root, out);
    };
}
