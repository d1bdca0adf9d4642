#pragma once

#include "platform/scene/Behaviour.h"

/// Marks a spike: touching it kills the ball, and the course streaming removes spikes left behind.
class SpikeController final : public eng::Behaviour {
public:
    ENG_COMPONENT(SpikeController)
};
