#include <gtest/gtest.h>

#include "platform/core/FakeClock.h"

using namespace eng;

TEST(Clock, LocalTimeFollowsZoneAndRoundTrips) {
    FakeClock c(1'700'000'000, 0); // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(c.localString(), "2023-11-14 22:13:20");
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
