#pragma once

#include "platform/core/Clock.h"

namespace eng {

class World;

/// A device clock that runs with the world's real time (the sum of the frames' elapsed seconds)
/// from a given start: a recorded run reads the same times again when it is re-simulated.
class FrameClock final : public Clock {
public:
    FrameClock(const World& world, int64_t startTicks, int utcOffsetMinutes)
        : world_(world), start_(startTicks), offset_(utcOffsetMinutes) {}
    int64_t unixTicks() const override;
    int utcOffsetMinutes() const override { return offset_; }

private:
    const World& world_;
    int64_t start_;
    int offset_;
};

} // namespace eng
