#include "hazards/HazardComponents.h"

#include <string>
#include <vector>

#include "hazards/AIRandom.h"
#include "hazards/AIRandomNavMesh.h"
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
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

void registerHazardComponents(eng::ComponentRegistry& registry) {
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

struct Fault {
    std::string field, why;
};

// What is wrong with one component where it sits.
void componentFaults(const eng::GameObject& o, const eng::Component& c, std::vector<Fault>& out) {
    const bool needsBody = dynamic_cast<const PatrolMover*>(&c) || dynamic_cast<const PendulumAxe*>(&c);
    if (needsBody && !o.getComponent<eng::Rigidbody>())
        out.push_back({"", std::string(c.typeName()) + " needs a Rigidbody on its own object; without one it does nothing"});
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
}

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
                    const std::string at = "/objects/" + std::to_string(i) + "/components/" + std::to_string(index++);
                    for (const Fault& f : faults)
                        out.push_back({scene.file, f.field.empty() ? at : at + "/fields/" + f.field, f.why});
                }
            }
        }
        for (const auto& t : content.templates)
            if (t.root)
                templateTree("Resources/" + t.path + ".json", *t.root, out);
    };
}
