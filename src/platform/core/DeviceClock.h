#pragma once

#include "platform/core/Clock.h"

namespace eng {

/// The machine's wall clock and its local time zone.
class DeviceClock final : public Clock {
public:
    int64_t unixTicks() const override;
    int utcOffsetMinutes() const override;
};

} // namespace eng
