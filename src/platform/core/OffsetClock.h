#pragma once

#include <memory>

#include "platform/core/Clock.h"

namespace eng {

/// Another clock shifted by a fixed amount: a run that pretends to be later (or earlier) than the
/// machine's time, for checks of wall-clock timers. The zone is the inner clock's.
class OffsetClock final : public Clock {
public:
    OffsetClock(std::unique_ptr<Clock> inner, double offsetSeconds);

    int64_t unixTicks() const override;
    int utcOffsetMinutes() const override { return inner_->utcOffsetMinutes(); }
    int64_t offsetTicks() const { return offset_; }

private:
    std::unique_ptr<Clock> inner_;
    int64_t offset_;
};

} // namespace eng
