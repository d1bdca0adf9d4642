#include "hop/FreeGiftController.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "hop/StoredCounter.h"
#include "platform/core/Clock.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/World.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/store/KeyValueStore.h"
#include "progress/StoredKeys.h"

int FreeGiftController::hours = 0;
int FreeGiftController::minutes = 0;
int FreeGiftController::seconds = 0;
std::int64_t FreeGiftController::totalTimeInSeconds = 0;

namespace {

eng::World* gWorld = nullptr;

eng::ClassState reset([] {
    FreeGiftController::hours = FreeGiftController::minutes = FreeGiftController::seconds = 0;
    FreeGiftController::totalTimeInSeconds = 0;
    gWorld = nullptr;
});

using Ticks = FreeGiftController::Ticks;

constexpr std::uint64_t kLocalKind = std::uint64_t{1} << 63;
constexpr std::uint64_t kUtcKind = std::uint64_t{1} << 62;
constexpr std::uint64_t kTicksMask = kUtcKind - 1;
constexpr Ticks kTicksCeiling = Ticks{1} << 62;
constexpr Ticks kTicksPerDay = Ticks{864'000'000'000};
// Longer waits than this are beyond the calendar anyway; the bound keeps the tick sums in range.
constexpr std::int64_t kMaxWaitSeconds = FreeGiftController::kMaxTicks / eng::Clock::kTicksPerSecond;

eng::KeyValueStore* store() { return gWorld ? gWorld->find<eng::KeyValueStore>() : nullptr; }

int picked() {
    eng::KeyValueStore* s = store();
    // A negative count is not one the game writes: it counts as no gift collected.
    return s ? std::max(0, s->getInt(StoredKeys::FreeGiftsPicked, 0)) : 0;
}

std::optional<Ticks> storedStamp() {
    eng::KeyValueStore* s = store();
    if (!s)
        return std::nullopt;
    return FreeGiftController::instantOf(s->getString(StoredKeys::FreeGiftTimeStamp));
}

} // namespace

void FreeGiftController::UseWorld(eng::World* world) { gWorld = world; }

void FreeGiftController::initialization(int hrs, int mins, int secs) {
    hours = hrs;
    minutes = mins;
    seconds = secs;
    const std::int64_t total = std::int64_t{hrs} * 3600 + std::int64_t{mins} * 60 + secs;
    totalTimeInSeconds = std::clamp<std::int64_t>(total, 0, kMaxWaitSeconds);
}

FreeGiftController::Ticks FreeGiftController::now() {
    const Ticks unix = gWorld ? gWorld->clock().unixTicks() : 0;
    return unix + kUnixEpochTicks;
}

std::string FreeGiftController::stampOf(Ticks utcTicks) {
    Ticks t = std::clamp<Ticks>(utcTicks, -kTicksPerDay, kMaxTicks);
    if (t < 0)
        t += kTicksCeiling;
    return std::to_string(static_cast<std::int64_t>(static_cast<std::uint64_t>(t) | kLocalKind));
}

std::optional<FreeGiftController::Ticks> FreeGiftController::instantOf(std::string_view stamp) {
    std::int64_t raw = 0;
    const auto [end, ec] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), raw);
    if (stamp.empty() || ec != std::errc() || end != stamp.data() + stamp.size())
        return std::nullopt;
    const auto bits = static_cast<std::uint64_t>(raw);
    // A local-kind date keeps its UTC instant in the low bits; a UTC-kind one is the instant too.
    // A date without a kind names no instant.
    if (!(bits & kLocalKind) && !(bits & kUtcKind))
        return std::nullopt;
    Ticks t = static_cast<Ticks>(bits & kTicksMask);
    if ((bits & kLocalKind) && t > kTicksCeiling - kTicksPerDay)
        t -= kTicksCeiling; // an instant just before year 1 in UTC, stored with 2^62 added
    if (t < -kTicksPerDay || t > kMaxTicks)
        return std::nullopt;
    return t;
}

FreeGiftController::Ticks FreeGiftController::remainigTimeForFreeGift() {
    const std::optional<Ticks> stamp = storedStamp();
    if (!stamp)
        return 0;
    return *stamp + totalTimeInSeconds * eng::Clock::kTicksPerSecond - now();
}

bool FreeGiftController::checkFreeGiftsStatus() {
    // Never collected, or a stamp that names no moment: the gift is there.
    if (picked() == 0 || !storedStamp())
        return true;
    return remainigTimeForFreeGift() <= 0;
}

bool FreeGiftController::handleFreeGiftCollected() {
    eng::KeyValueStore* s = store();
    if (!s)
        return false;
    const Ticks at = now();
    if (picked() >= 1) {
        if (const std::optional<Ticks> stamp = storedStamp(); stamp && at - *stamp <= 0)
            return false;
    }
    // The stamp first: a crash between the two writes then leaves the old count with the new
    // stamp (a wait restarted), never a new count beside a stamp that is missing or old.
    s->setString(StoredKeys::FreeGiftTimeStamp, stampOf(at));
    s->setInt(StoredKeys::FreeGiftsPicked, StoredCounter::saturatingAdd(picked(), 1));
    receiveNotificationWhenFreeGift();
    return true;
}

void FreeGiftController::receiveNotificationWhenFreeGift() {
    if (!gWorld)
        return;
    eng::NotificationScheduler* scheduler = gWorld->find<eng::NotificationScheduler>();
    if (!scheduler)
        return;
    eng::LocalNotification n;
    n.identifier = gWorld->random().range(0, std::numeric_limits<std::int32_t>::max());
    n.delaySeconds = totalTimeInSeconds;
    n.title = "Free Gift System";
    n.message = "Tap to claim your free gift!";
    n.ticker = "Claim your free gift!";
    n.sound = n.vibration = n.light = true;
    n.smallIcon = "bell";
    n.smallIconColor = eng::Rgba(0, 0, 0.7f, 1);
    n.largeIcon = "app_icon";
    scheduler->schedule(n);
}
