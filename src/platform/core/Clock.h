#pragma once

#include <cstdint>
#include <string>

namespace eng {

/// A local calendar time with the offset of its time zone.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;
};

/// The device clock with the local time zone. Behind an interface so tests can set both.
/// Readings are 100-ns ticks: stamps that must tell two readings apart within one second (a gift
/// collected twice in a row) need more than whole seconds.
class Clock {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;

    virtual ~Clock() = default;
    /// 100-ns ticks since the Unix epoch (UTC).
    virtual int64_t unixTicks() const = 0;
    /// Whole seconds since the Unix epoch (UTC), rounded down.
    int64_t unixSeconds() const;
    /// Minutes east of UTC of the local zone at the current time.
    virtual int utcOffsetMinutes() const = 0;
    /// The current local date and time.
    LocalDateTime localNow() const;
    /// Local time as "yyyy-MM-dd HH:mm:ss".
    std::string localString() const;
    /// Converts Unix seconds to local time with the given offset.
    static LocalDateTime toLocal(int64_t unixSeconds, int utcOffsetMinutes);
    /// Unix seconds of a local time with its offset.
    static int64_t fromLocal(const LocalDateTime& t);
};

} // namespace eng
