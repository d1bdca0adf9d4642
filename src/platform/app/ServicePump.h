#pragma once

#include "platform/scene/WorldSystem.h"

namespace eng {

/// Delivers the platform services' answers once a frame, at the start of the frame, so they reach
/// the game on the main thread. Services count their time in real seconds: a rewarded video
/// still ends while the game stands at time scale 0.
class ServicePump final : public WorldSystem {
public:
    explicit ServicePump(World&) {}
    void onInput(World& world) override;
};

} // namespace eng
