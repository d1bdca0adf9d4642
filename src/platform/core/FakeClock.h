#pragma once

#include "platform/core/Clock.h"

namespace eng {

/// A clock whose time and zone the test sets.
class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t unixSeconds = 1'700'000'000, int utcOffsetMinutes = 0)
        : now_(unixSeconds), offset_(utcOffsetMinutes) {}

    int64_t unixSeconds() const override { return now_; }
    int utcOffsetMinutes() const override { return offset_; }

    void set(int64_t unixSeconds) { now_ = unixSeconds; }
    void advance(int64_t seconds) { now_ += seconds; }
    void setUtcOffsetMinutes(int minutes) { offset_ = minutes; }

private:
    int64_t now_;
    int offset_;
};

} // namespace eng
