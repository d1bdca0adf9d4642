/*
 * Tests the free gift timer and the text of its countdown. The timer works through static
 * functions on a wait length, a stored count of gifts and a stored stamp of the last collection,
 * compared with the test clock. A test normally sets the wait first, collects a gift, moves the
 * clock and asks again what is left. The stamp and countdown tests need no world, as they turn
 * plain numbers into text or back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "HopFixture.h"
#include "hop/CountdownText.h"
#include "hop/FreeGiftController.h"
#include "platform/services/RecordingNotificationScheduler.h"
#include "platform/store/KeyValueStore.h"

using hop_test::HopTest;
using Gift = FreeGiftController;

namespace {

constexpr std::int64_t kSecond = eng::Clock::kTicksPerSecond;
constexpr const char* kPicked = "FreeGiftsPicked";
constexpr const char* kStamp = "FreeGiftTimeStamp";

struct GiftTest : HopTest {
    eng::RecordingNotificationScheduler& notes;
    // The world owns the scheduler from here on; the reference lets tests read what was scheduled
    // and is valid as long as the world keeps that service.
    GiftTest() : notes(*new eng::RecordingNotificationScheduler) {
        world.provide<eng::NotificationScheduler>(std::unique_ptr<eng::NotificationScheduler>(&notes));
        tw.clock().set(1'700'000'000); // 2023-11-14 22:13:20 UTC
    }
    eng::KeyValueStore& store() { return tw.store(); }
};

TEST(GiftStamp, IsALocalKindBinaryDateOfTheUtcInstant) {
    // 2023-11-14 22:13:20 UTC is 638355968000000000 ticks from year 1; bit 63 marks a local date.
    const Gift::Ticks t = 1'700'000'000 * kSecond + Gift::kUnixEpochTicks;
    // At ten million ticks a second, 1.7 billion seconds are 17 000 000 000 000 000 ticks, added
    // to 621 355 968 000 000 000 for the start of 1970.
    EXPECT_EQ(t, 638'355'968'000'000'000);
    const std::string stamp = Gift::stampOf(t);
    // Setting bit 63 of a date after year 1 is the same as subtracting 2^63: 638355968000000000 -
    // 9223372036854775808 gives this negative number.
    EXPECT_EQ(stamp, "-8585016068854775808");
    EXPECT_EQ(Gift::instantOf(stamp), t);
    // Just before year 1 in UTC: 2^62 is added before the kind bits.
    EXPECT_EQ(Gift::instantOf(Gift::stampOf(-kSecond)), -kSecond);
    EXPECT_EQ(Gift::instantOf(Gift::stampOf(Gift::kMaxTicks)), Gift::kMaxTicks);
    // A UTC-kind date (bit 62) names the same instant.
    EXPECT_EQ(Gift::instantOf(std::to_string(t | (std::int64_t{1} << 62))), t);
}

TEST(GiftStamp, TextsThatNameNoInstantAreRefused) {
    const std::string past = std::to_string((Gift::kMaxTicks + 1) | (std::int64_t{1} << 62)); // UTC, past year 9999
    // The whole text has to be one number: a trailing space or letter spoils it, and so do twenty
    // digits, which do not fit into 64 bits.
    for (const std::string bad : {"", " ", "abc", "12x", "-8585016068854775808 ", "99999999999999999999",
                                  "638355968000000000" /* no kind */, past.c_str()})
        EXPECT_FALSE(Gift::instantOf(bad)) << '"' << bad << '"';
    // 4611686018427387904 is 2^62, the kind bit alone with a tick count of zero.
    EXPECT_EQ(Gift::instantOf("4611686018427387904"), 0) << "UTC kind, the first tick";
}

TEST_F(GiftTest, FirstGiftIsReadyWithNoStampAndAWaitFollowsEachCollection) {
    Gift::initialization(1, 30, 0);
    EXPECT_EQ(Gift::totalTimeInSeconds, 5400);
    EXPECT_TRUE(Gift::checkFreeGiftsStatus());
    // Asking for the status writes nothing; only a collection leaves a stamp.
    EXPECT_FALSE(store().hasKey(kStamp));

    ASSERT_TRUE(Gift::handleFreeGiftCollected());
    EXPECT_EQ(store().getInt(kPicked), 1);
    EXPECT_EQ(Gift::instantOf(store().getString(kStamp)), Gift::now());
    EXPECT_FALSE(Gift::checkFreeGiftsStatus());
    EXPECT_EQ(Gift::remainigTimeForFreeGift(), 5400 * kSecond);

    // One second short of 5400 is still waiting, and the full 5400 is ready, so the end of the
    // wait belongs to the ready side.
    tw.clock().advance(5399);
    EXPECT_FALSE(Gift::checkFreeGiftsStatus());
    EXPECT_EQ(Gift::remainigTimeForFreeGift(), kSecond);
    tw.clock().advance(1);
    EXPECT_TRUE(Gift::checkFreeGiftsStatus());
    ASSERT_TRUE(Gift::handleFreeGiftCollected());
    EXPECT_EQ(store().getInt(kPicked), 2);
}

TEST_F(GiftTest, ZeroWaitIsReadyAgainAtOnceButNotTwiceInOneTick) {
    Gift::initialization(0, 0, 0);
    ASSERT_TRUE(Gift::handleFreeGiftCollected());
    EXPECT_TRUE(Gift::checkFreeGiftsStatus());
    const std::string stamp = store().getString(kStamp);
    // Readiness and collection use different tests: with no wait the gift is ready at once, but
    // collecting needs the clock to have moved past the stamp. A refusal leaves both the count and
    // the stamp as they were.
    EXPECT_FALSE(Gift::handleFreeGiftCollected()) << "elapsed 0 is not > 0";
    EXPECT_EQ(store().getInt(kPicked), 1);
    EXPECT_EQ(store().getString(kStamp), stamp);
    tw.clock().advanceTicks(1);
    EXPECT_TRUE(Gift::handleFreeGiftCollected()) << "one tick later is later";
}

TEST_F(GiftTest, ZoneChangesLeaveTheWaitAloneAndAClockSetBackLengthensIt) {
    Gift::initialization(1, 30, 0);
    tw.clock().setUtcOffsetMinutes(60);
    ASSERT_TRUE(Gift::handleFreeGiftCollected());
    tw.clock().advance(600);
    const Gift::Ticks left = Gift::remainigTimeForFreeGift();
    // 5400 s less the 600 s that have passed.
    EXPECT_EQ(left, 4800 * kSecond);
    for (int zone : {-600, 0, 330, 840}) {
        tw.clock().setUtcOffsetMinutes(zone);
        EXPECT_EQ(Gift::remainigTimeForFreeGift(), left) << zone;
    }
    tw.clock().advance(-3600);
    // Going back an hour puts the clock 3000 s before the collection, so 8400 s are left: more
    // than the full wait.
    EXPECT_EQ(Gift::remainigTimeForFreeGift(), left + 3600 * kSecond);
    // Before the last collection: refused, nothing stored.
    const std::string stamp = store().getString(kStamp);
    EXPECT_FALSE(Gift::handleFreeGiftCollected());
    EXPECT_EQ(store().getString(kStamp), stamp);
    EXPECT_EQ(store().getInt(kPicked), 1);
    EXPECT_TRUE(notes.scheduled.size() == 1);
}

TEST_F(GiftTest, BadStoredStateCountsAsNeverCollected) {
    // A whole day, so that a stamp taken as valid would clearly hold the gift back.
    Gift::initialization(24, 0, 0);
    struct Case {
        const char* what;
        int picked;
        const char* stamp; // nullptr: absent
    };
    // The last stamp is a good one and equals the fixture's clock, so it would refuse a collection
    // by itself; the negative count is what makes it ignored.
    const Case cases[] = {{"absent stamp", 3, nullptr},
                          {"empty stamp", 3, ""},
                          {"not a number", 3, "yesterday"},
                          {"out of range", 3, "99999999999999999999"},
                          {"no kind", 3, "638355968000000000"},
                          {"negative count", -5, nullptr},
                          {"negative count with a recent stamp", -1, "-8585016068854775808"}};
    for (const Case& c : cases) {
        store().deleteAll();
        store().setInt(kPicked, c.picked);
        if (c.stamp)
            store().setString(kStamp, c.stamp);
        EXPECT_TRUE(Gift::checkFreeGiftsStatus()) << c.what;
        EXPECT_TRUE(Gift::handleFreeGiftCollected()) << c.what;
        // A count of 3 goes on to 4, while -5 is first raised to 0 and becomes 1.
        EXPECT_EQ(store().getInt(kPicked), std::max(c.picked, 0) + 1) << c.what;
        EXPECT_TRUE(Gift::instantOf(store().getString(kStamp))) << c.what;
        EXPECT_FALSE(Gift::checkFreeGiftsStatus()) << c.what << ": a valid stamp now starts the wait";
    }
}

TEST_F(GiftTest, WaitsAreSixtyFourBitAndCountsSaturate) {
    // 600 000 hours overflow 32-bit seconds.
    Gift::initialization(600'000, 59, 59);
    // The hours alone make 2 160 000 000 s, above the 32-bit limit of 2 147 483 647.
    EXPECT_EQ(Gift::totalTimeInSeconds, std::int64_t{600'000} * 3600 + 59 * 60 + 59);
    store().setInt(kPicked, std::numeric_limits<std::int32_t>::max());
    store().setString(kStamp, Gift::stampOf(Gift::now() - kSecond));
    // The stamp is one second old and the wait very long, yet this succeeds: collecting asks only
    // whether time has passed since the stamp. Whether the wait is over is for
    // checkFreeGiftsStatus to say.
    ASSERT_TRUE(Gift::handleFreeGiftCollected());
    EXPECT_EQ(store().getInt(kPicked), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Gift::remainigTimeForFreeGift(), Gift::totalTimeInSeconds * kSecond);
    Gift::initialization(-1, 0, 0);
    // A negative total is raised to zero, which means no wait.
    EXPECT_EQ(Gift::totalTimeInSeconds, 0);
}

TEST_F(GiftTest, EachCollectionSchedulesTheNotification) {
    Gift::initialization(1, 30, 0);
    ASSERT_TRUE(Gift::handleFreeGiftCollected());
    ASSERT_EQ(notes.scheduled.size(), 1u);
    // Refers into the list, so it must not be used after the second collection, which may move the
    // elements.
    const eng::LocalNotification& n = notes.scheduled[0];
    EXPECT_GE(n.identifier, 0);
    EXPECT_EQ(n.delaySeconds, 5400);
    EXPECT_EQ(n.title, "Free Gift System");
    EXPECT_EQ(n.message, "Tap to claim your free gift!");
    EXPECT_EQ(n.ticker, "Claim your free gift!");
    EXPECT_TRUE(n.sound && n.vibration && n.light);
    EXPECT_EQ(n.smallIcon, "bell");
    EXPECT_EQ(n.smallIconColor, eng::Rgba(0, 0, 0.7f, 1));
    EXPECT_EQ(n.largeIcon, "app_icon");
    tw.clock().advance(5400);
    ASSERT_TRUE(Gift::handleFreeGiftCollected());
    EXPECT_EQ(notes.scheduled.size(), 2u) << "earlier ones are not cancelled";
}

// Both formats write days as a prefix and drop it when zero. Without days, the gameplay screen
// shows hours below ten with one digit and the panel with two; with days, both use two.
TEST(CountdownText, BothScreensFormats) {
    struct Case {
        std::int64_t d, h, m, s;
        const char* gameplay;
        const char* panel;
    };
    const Case cases[] = {
        {2, 5, 7, 30, "2.05:07:30", "2.05:07:30"}, {0, 5, 7, 30, "5:07:30", "05:07:30"},
        {0, 14, 0, 9, "14:00:09", "14:00:09"},     {1, 2, 3, 4, "1.02:03:04", "1.02:03:04"},
        {0, 9, 59, 59, "9:59:59", "09:59:59"},     {3, 4, 5, 6, "3.04:05:06", "3.04:05:06"},
        {0, 4, 5, 6, "4:05:06", "04:05:06"},       {0, 12, 0, 30, "12:00:30", "12:00:30"},
        {0, 9, 5, 3, "9:05:03", "09:05:03"},       {1, 0, 0, 1, "1.00:00:01", "1.00:00:01"},
        {0, 0, 0, 0, "0:00:00", "00:00:00"},
    };
    for (const Case& c : cases) {
        // For 2 days 5:07:30 this gives 53 hours, 3187 minutes and 191 250 seconds, then ticks.
        const std::int64_t ticks = (((c.d * 24 + c.h) * 60 + c.m) * 60 + c.s) * kSecond;
        EXPECT_EQ(CountdownText::gameplay(ticks), c.gameplay);
        EXPECT_EQ(CountdownText::panel(ticks), c.panel);
        // Parts of a second are cut off, never rounded up.
        EXPECT_EQ(CountdownText::gameplay(ticks + kSecond - 1), c.gameplay);
    }
    EXPECT_EQ(CountdownText::gameplay(kSecond / 2), "0:00:00") << "less than a second, not yet ready";
    // Time already run out shows as zero, with no minus sign.
    EXPECT_EQ(CountdownText::panel(-5 * kSecond), "00:00:00");
}

} // namespace
