#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class NavMeshAgent;
class Transform;
}

/// Sends its navigation agent to the object tagged "Respawn", looked up at every physics step so
/// a moved or replaced goal is followed at once. Without the goal or an agent it does nothing.
class MoveDestination final : public eng::Behaviour {
public:
    ENG_COMPONENT(MoveDestination)

    eng::Handle<eng::Transform> goal;
    eng::Handle<eng::NavMeshAgent> agent;

    void start() override;
    void fixedUpdate() override;
};
