#pragma once

#include "platform/scene/Behaviour.h"

namespace eng {

/// Marks the colliders of its object (and, with includeChildren, of its whole subtree) as ground
/// the navigation mesh is built on. Other solid colliders without a rigid body are obstacles;
/// triggers and colliders of rigid bodies are ignored. Read when the mesh is built.
class NavMeshSurface final : public Behaviour {
public:
    ENG_COMPONENT(NavMeshSurface)
    bool includeChildren = true;
    void reflect(Fields& f) override;
    void onEnable() override;
};

} // namespace eng
