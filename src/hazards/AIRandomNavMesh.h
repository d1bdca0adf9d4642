#pragma once

#include "platform/scene/Behaviour.h"

/// A marker for enemies meant to roam the navigation mesh; it has no behaviour of its own.
class AIRandomNavMesh final : public eng::Behaviour {
public:
    ENG_COMPONENT(AIRandomNavMesh)
    AIRandomNavMesh() { skipFramePasses(); }
};
