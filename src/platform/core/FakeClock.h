#pragma once

#include "platform/core/Clock.h"

namespace eng {

/// A clock whose time and zone the test sets, in seconds or in 100-ns ticks.
class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t unixSeconds = 1'700'000'000, int utcOffsetMinutes = 0)
        : now_(unixSeconds * kTicksPerSecond), offset_(utcOffsetMinutes) {}

    int64_t unixTicks() const override { return now_; }
    int utcOffsetMinutes() const override { return offset_; }

    void set(int64_t unixSeconds) { now_ = unixSeconds * kTicksPerSecond; }
    void advance(int64_t seconds) { now_ += seconds * kTicksPerSecond; }
    void setTicks(int64_t unixTicks) { now_ = unixTicks; }
    void advanceTicks(int64_t ticks) { now_ += ticks; }
    void setUtcOffsetMinutes(int minutes) { offset_ = minutes; }

private:
    int64_t now_;
    int offset_;
};

} // namespace eng
