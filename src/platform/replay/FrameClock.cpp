/*
 * Adds the world's real elapsed seconds, rounded to the nearest tick, to the start tick.
 */
#include "platform/replay/FrameClock.h"

#include <cmath>

#include "platform/scene/World.h"

namespace eng {

int64_t FrameClock::unixTicks() const {
    return start_ + static_cast<int64_t>(std::llround(world_.time().realTimeAsDouble() * kTicksPerSecond));
}

} // namespace eng
