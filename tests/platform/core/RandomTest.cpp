/*
 * Checks the bounds of the random draws: integers leave the top out, floats may reach both ends,
 * and equal seeds give equal sequences.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"

using namespace eng;

TEST(Random, IntegerDrawExcludesTopAndHandlesEmptyRanges) {
    Random r(7);
    bool sawLow = false;
    for (int i = 0; i < 5000; ++i) {
        int v = r.range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow |= v == 3;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(r.range(4, 4), 4);
    // Reversed integer bounds give the first one; the reversed float draw in the next test may
    // land anywhere between its two.
    EXPECT_EQ(r.range(9, 2), 9);
    // Full int span must not overflow.
    int big = r.range(INT32_MIN, INT32_MAX);
    EXPECT_LT(big, INT32_MAX);
}

TEST(Random, FloatDrawCoversBothEndsAndSphereIsInside) {
    Random r(11);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = r.range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // About 20 of the 200,000 draws should fall within 1e-4 of each end.
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
    EXPECT_FLOAT_EQ(r.range(2.0f, 2.0f), 2.0f);
    float s = r.range(5.0f, 1.0f);
    EXPECT_GE(s, 1.0f);
    EXPECT_LE(s, 5.0f);
    for (int i = 0; i < 1000; ++i)
        ASSERT_LE(r.insideUnitSphere().sqrLength(), 1.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}
