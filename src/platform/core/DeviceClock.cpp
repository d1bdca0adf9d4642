/*
 * Takes ticks from the system clock and the zone offset from the C library's local time.
 */
#include "platform/core/DeviceClock.h"

#include <chrono>
#include <ctime>

namespace eng {

int64_t DeviceClock::unixTicks() const {
    using namespace std::chrono;
    using Ticks = duration<int64_t, std::ratio<1, kTicksPerSecond>>;
    return duration_cast<Ticks>(system_clock::now().time_since_epoch()).count();
}

int DeviceClock::utcOffsetMinutes() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds and follows daylight saving, so the offset can change during a run.
    return static_cast<int>(local.tm_gmtoff / 60);
}

} // namespace eng
