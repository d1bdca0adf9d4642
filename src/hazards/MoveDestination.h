#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TaggedObject.h"

namespace eng {
class NavMeshAgent;
class Transform;
}

/// Sends its navigation agent to the object tagged "Respawn", looked up at every physics step so
/// a moved or replaced goal is followed at once (the goal found is kept while no object comes or
/// goes and it stays tagged and active). Without the goal or an agent it does nothing.
class MoveDestination final : public eng::Behaviour {
public:
    ENG_COMPONENT(MoveDestination)

    eng::Handle<eng::Transform> goal;
    eng::Handle<eng::NavMeshAgent> agent;

    void start() override;
    void fixedUpdate() override;

private:
    eng::TaggedObject goalObject_{"Respawn"};
};
