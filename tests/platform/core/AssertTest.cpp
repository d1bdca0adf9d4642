/*
 * Pins whether the engine's invariant checks are compiled in and what a failed one prints before
 * the process dies.
 */
#include <gtest/gtest.h>

#include "platform/core/Assert.h"

using namespace eng;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

// The sanitizer build is where broken invariants are hunted: it must check them.
TEST(Assert, OnInSanitizerBuilds) {
    if (kSanitizerBuild)
        EXPECT_TRUE(Assert::enabled);
    else
        GTEST_SKIP() << "not a sanitizer build";
}

TEST(AssertDeathTest, ABrokenInvariantStopsWithWhereAndWhat) {
    // The skip has to come first: with the checks compiled out, the false condition below would
    // not end the process and EXPECT_DEATH would fail.
    if (!Assert::enabled)
        GTEST_SKIP() << "engine invariant checks are compiled out of this build";
    int slots = 3;
    EXPECT_DEATH(ENG_ASSERT(slots == 2, "slot count off"),
                 "AssertTest.cpp:[0-9]+: engine invariant broken: slot count off \\(slots == 2\\)");
}
