/*
 * Turns a tick reading and a zone offset into calendar time and back with integer arithmetic on
 * days and seconds. Local readings go from ticks to whole seconds and then through toLocal;
 * fromLocal reverses that last step.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cstdio>

namespace eng {

int64_t Clock::unixSeconds() const {
    const int64_t t = unixTicks();
    // Plain division rounds towards zero, so negative ticks take another path: -1 tick gives
    // second -1, not 0. Adding 1 before negating also keeps the lowest int64_t from overflowing.
    return t >= 0 ? t / kTicksPerSecond : -((-(t + 1)) / kTicksPerSecond) - 1;
}

LocalDateTime Clock::localNow() const { return toLocal(unixSeconds(), utcOffsetMinutes()); }

std::string Clock::localString() const {
    LocalDateTime t = localNow();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

LocalDateTime Clock::toLocal(int64_t unixSeconds, int utcOffsetMinutes) {
    using namespace std::chrono;
    int64_t local = unixSeconds + int64_t{utcOffsetMinutes} * 60;
    // Rounds down to the day so that rest stays in 0..86399: local = -1 gives day -1 and rest
    // 86399, which is 1969-12-31 23:59:59.
    int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    int64_t rest = local - days * 86400;
    year_month_day ymd{sys_days{std::chrono::days{days}}};
    LocalDateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    t.utcOffsetMinutes = utcOffsetMinutes;
    return t;
}

int64_t Clock::fromLocal(const LocalDateTime& t) {
    using namespace std::chrono;
    year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
    int64_t days = sys_days{ymd}.time_since_epoch().count();
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second - int64_t{t.utcOffsetMinutes} * 60;
}

} // namespace eng
