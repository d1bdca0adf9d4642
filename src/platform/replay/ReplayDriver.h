#pragma once

#include "platform/scene/Behaviour.h"

namespace eng {

/// Stands where a recorded run's driver (an auto-player) stood and does, at its frame callback,
/// what the driver did there: the presses and held axes of the ReplayPlayer's recording.
class ReplayDriver final : public Behaviour {
public:
    ENG_COMPONENT(ReplayDriver)
    void update() override;
};

} // namespace eng
