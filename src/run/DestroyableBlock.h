#pragma once

#include "platform/scene/Behaviour.h"

/// Marks a block that falls away once the ball touches it (the block needs a rigid body).
class DestroyableBlock final : public eng::Behaviour {
public:
    ENG_COMPONENT(DestroyableBlock)
};
