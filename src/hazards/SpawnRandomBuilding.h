#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

/// Places one template drawn from `pieces` at the placement of `spawnLocation` on its first
/// frame, under the spawner, so it goes with it.
class SpawnRandomBuilding final : public eng::Behaviour {
public:
    ENG_COMPONENT(SpawnRandomBuilding)

    std::vector<eng::TemplateRef> pieces;
    eng::Handle<eng::Transform> spawnLocation;

    void start() override;
    void reflect(eng::Fields& f) override;
};
