#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class World;
}

/// The wall-clock timer of the free gift: the first gift may be collected at once, each later one
/// once the configured wait has passed since the previous collection. Its state lives in the
/// key-value store ("FreeGiftsPicked", "FreeGiftTimeStamp"), so the wait survives restarts; a clock
/// that reads at or before the last collection is refused; each collection schedules a local
/// notification for when the next gift is ready.
///
/// Class-level, like the screens that use it: it reaches the store, the clock, the random source
/// and the notification scheduler of the World bound with UseWorld (the program binds its World;
/// a new World clears the binding). All arithmetic is on UTC instants in 100-ns ticks, so a change
/// of time zone leaves the wait unchanged and a clock set back lengthens it by as much.
class FreeGiftController {
public:
    using Ticks = std::int64_t;

    static int hours;
    static int minutes;
    static int seconds;
    static std::int64_t totalTimeInSeconds;

    static void UseWorld(eng::World* world);

    static void initialization(int hrs, int mins, int secs);
    /// Stamp + wait − now: positive while the gift is not ready. Zero when no valid stamp is stored.
    static Ticks remainigTimeForFreeGift();
    static bool checkFreeGiftsStatus();
    /// Records a collection; false, storing nothing, when the clock reads at or before the last one.
    static bool handleFreeGiftCollected();
    static void receiveNotificationWhenFreeGift();

    // ---- the stored stamp ----
    /// Ticks from 0001-01-01 (UTC) to the Unix epoch.
    static constexpr Ticks kUnixEpochTicks = 621'355'968'000'000'000;
    /// The last representable instant (9999-12-31 23:59:59.9999999) in ticks from 0001-01-01.
    static constexpr Ticks kMaxTicks = 3'155'378'975'999'999'999;
    /// The stamp text of a UTC instant (100-ns ticks since 0001-01-01): a local-kind binary date,
    /// bit 63 set and bit 62 clear, the instant in the low 62 bits.
    static std::string stampOf(Ticks utcTicks);
    /// The UTC instant of a stamp; nullopt for an empty, non-numeric or out-of-range text.
    static std::optional<Ticks> instantOf(std::string_view stamp);
    /// The device clock now, in ticks since 0001-01-01 (UTC).
    static Ticks now();
};
