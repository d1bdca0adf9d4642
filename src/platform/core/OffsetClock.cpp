#include "platform/core/OffsetClock.h"

#include <cmath>

namespace eng {

namespace {
// About ±29 000 years: far more than any check needs, and the sum below cannot overflow.
constexpr double kMaxOffsetSeconds = 9.0e11;
} // namespace

OffsetClock::OffsetClock(std::unique_ptr<Clock> inner, double offsetSeconds) : inner_(std::move(inner)) {
    double s = std::isfinite(offsetSeconds) ? offsetSeconds : 0;
    s = std::fmax(-kMaxOffsetSeconds, std::fmin(kMaxOffsetSeconds, s));
    offset_ = static_cast<int64_t>(std::llround(s * static_cast<double>(kTicksPerSecond)));
}

int64_t OffsetClock::unixTicks() const { return inner_->unixTicks() + offset_; }

} // namespace eng
