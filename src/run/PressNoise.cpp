#include "run/PressNoise.h"

#include <cmath>
#include <numbers>

PressNoise::PressNoise(uint64_t seed, float jitter) : jitter(jitter), seed_(seed) {}

double PressNoise::nextDelay(int level) {
    ++presses_;
    if (level != level_) {
        // Apart from the world's and the course's streams: the noise never shifts what is dealt.
        random_.seed((seed_ * 0xD1B54A32D192ED03ull + 0x5EED) ^ (static_cast<uint64_t>(level + 1) * 0x9E3779B97F4A7C15ull));
        level_ = level;
    }
    if (!(jitter > 0))
        return 0;
    // Box-Muller on the engine's uniform draws: the same numbers on every standard library.
    // In (0, 1]: the log stays finite.
    const double u1 = (static_cast<double>(random_.value()) * 16777215.0 + 1.0) / 16777216.0;
    const double u2 = static_cast<double>(random_.value());
    const double normal = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    double delay = std::fabs(normal) * jitter;
    if (random_.value() < lateChance) {
        ++late_;
        delay += static_cast<double>(lateFactor * jitter);
    }
    return delay;
}
