/*
 * Drives clocks whose time is set by hand and checks the two views of one tick count: whole Unix
 * seconds, and local date and time in a zone given in minutes. An OffsetClock wraps another clock
 * and adds a fixed shift, so the inner clock still moves it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/FakeClock.h"
#include "platform/core/OffsetClock.h"

using namespace eng;

TEST(Clock, LocalTimeFollowsZoneAndRoundTrips) {
    FakeClock c(1'700'000'000, 0); // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(c.localString(), "2023-11-14 22:13:20");
    // Two hours on from 22:13:20 crosses midnight, so the day changes as well as the hour.
    c.setUtcOffsetMinutes(120);
    LocalDateTime t = c.localNow();
    EXPECT_EQ(t.day, 15);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(Clock::fromLocal(t), 1'700'000'000);
    c.setUtcOffsetMinutes(-300);
    EXPECT_EQ(c.localString(), "2023-11-14 17:13:20");
    FakeClock before(-1, 0);
    EXPECT_EQ(before.localString(), "1969-12-31 23:59:59");
}

TEST(Clock, TicksGiveWholeSecondsRoundedDown) {
    FakeClock c(0, 0);
    c.setTicks(Clock::kTicksPerSecond * 5 + 9'999'999);
    EXPECT_EQ(c.unixSeconds(), 5);
    // Division that cuts toward zero would give 0 here.
    c.setTicks(-1);
    EXPECT_EQ(c.unixSeconds(), -1);
    c.setTicks(-Clock::kTicksPerSecond);
    EXPECT_EQ(c.unixSeconds(), -1);
    c.setTicks(-Clock::kTicksPerSecond - 1);
    EXPECT_EQ(c.unixSeconds(), -2);
}

TEST(OffsetClock, ShiftsTheInnerClockAndKeepsItsZone) {
    auto inner = std::make_unique<FakeClock>(1'700'000'000, 60);
    // Taken before the move; the clock stays at the same address, now owned by `shifted`.
    FakeClock& fake = *inner;
    OffsetClock shifted(std::move(inner), 5400.5);
    EXPECT_EQ(shifted.unixTicks(), 1'700'005'400 * Clock::kTicksPerSecond + Clock::kTicksPerSecond / 2);
    EXPECT_EQ(shifted.utcOffsetMinutes(), 60);
    fake.advanceTicks(3);
    EXPECT_EQ(shifted.unixTicks() - fake.unixTicks(), 54'005'000'000);
    OffsetClock back(std::make_unique<FakeClock>(1'700'000'000), -86400);
    EXPECT_EQ(back.unixSeconds(), 1'700'000'000 - 86400);
    // Absurd offsets are bounded instead of overflowing the tick count.
    OffsetClock far(std::make_unique<FakeClock>(1'700'000'000), 1e300);
    EXPECT_GT(far.unixTicks(), 0);
}
