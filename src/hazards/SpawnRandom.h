#pragma once

#include <vector>

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Scatters up to 20 copies of tree templates at random x and z in a box around its object, all
/// at one height, on its first frame. The copies hang under the spawner, so they go with it.
class SpawnRandom final : public eng::Behaviour {
public:
    ENG_COMPONENT(SpawnRandom)

    static constexpr int kMaxObjects = 20;

    std::vector<eng::TemplateRef> Treeprefabs;
    /// The box's middle: the object's position, taken on the first frame.
    eng::Vec3 center{};
    /// x and z: the box's full widths; y: every copy's height above the middle.
    eng::Vec3 size{};
    /// At most 20 are made.
    int numberOfObjects = 20;

    void start() override;
    void reflect(eng::Fields& f) override;

private:
    void SpawnTrees();
};
