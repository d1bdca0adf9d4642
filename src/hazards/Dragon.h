#pragma once

#include "platform/scene/Behaviour.h"

/// Turns the world's gravity upside down on its first frame; the change outlives the dragon.
class Dragon final : public eng::Behaviour {
public:
    ENG_COMPONENT(Dragon)
    Dragon() { skipFramePasses(); }

    void start() override;
};
