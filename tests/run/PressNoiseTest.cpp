#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "run/PressNoise.h"

namespace {

std::vector<double> draws(uint64_t seed, float jitter, int n, int level = 1) {
    PressNoise noise(seed, jitter);
    std::vector<double> out;
    for (int i = 0; i < n; ++i)
        out.push_back(noise.nextDelay(level));
    return out;
}

} // namespace

TEST(PressNoise, ASeedAndLevelGiveTheSameDelaysAndAnotherSeedOrLevelOthers) {
    EXPECT_EQ(draws(3, 0.05f, 200), draws(3, 0.05f, 200));
    EXPECT_NE(draws(3, 0.05f, 200), draws(4, 0.05f, 200));
    EXPECT_NE(draws(3, 0.05f, 200, 1), draws(3, 0.05f, 200, 2));
    // Coming back to a level after another, its presses start over.
    PressNoise noise(3, 0.05f);
    std::vector<double> first, again;
    for (int i = 0; i < 20; ++i)
        first.push_back(noise.nextDelay(6));
    noise.nextDelay(7);
    for (int i = 0; i < 20; ++i)
        again.push_back(noise.nextDelay(6));
    EXPECT_EQ(first, again);
    for (double d : draws(1, 0.0f, 50))
        EXPECT_EQ(d, 0.0);
}

// Half-normal reaction delays of the given spread, one press in ten or so a further 3 spreads late.
TEST(PressNoise, DelaysHaveTheirSpreadAndSomeComeLate) {
    const float jitter = 0.04f;
    PressNoise noise(7, jitter);
    const int n = 4000;
    double sum = 0, longest = 0;
    int beyondLate = 0;
    for (int i = 0; i < n; ++i) {
        const double d = noise.nextDelay(1);
        ASSERT_GE(d, 0.0);
        sum += d;
        longest = std::max(longest, d);
        beyondLate += d >= 3 * jitter;
    }
    EXPECT_EQ(noise.presses(), n);
    EXPECT_NEAR(static_cast<double>(noise.latePresses()) / n, noise.lateChance, 0.02);
    // Mean: the half-normal's jitter·√(2/π), plus the late presses' extra.
    const double mean = jitter * std::sqrt(2 / std::numbers::pi) + noise.lateChance * noise.lateFactor * jitter;
    EXPECT_NEAR(sum / n, mean, 0.1 * mean);
    // Only late presses (and the half-normal's far tail) wait three spreads or more.
    EXPECT_GE(beyondLate, noise.latePresses());
    EXPECT_LE(beyondLate, noise.latePresses() + n / 100);
    EXPECT_LT(longest, 8 * jitter);
}
