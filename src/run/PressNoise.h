#pragma once

#include <cstdint>

#include "platform/core/Random.h"

/// A person's timing laid over the auto-player's: each jump it decides on is pressed after a
/// reaction delay, half-normal with a spread of `jitter` seconds, and one press in `1 / lateChance`
/// or so comes late by a further `lateFactor × jitter`. It draws from its own stream, so a seed gives
/// the same presses every time and the course is dealt as it is without it.
class PressNoise {
public:
    PressNoise(uint64_t seed, float jitter);

    float jitter;
    float lateChance = 0.1f;
    float lateFactor = 3.0f;

    /// Seconds the next decided press waits; never negative.
    double nextDelay();
    int presses() const { return presses_; }
    int latePresses() const { return late_; }

private:
    eng::Random random_;
    int presses_ = 0;
    int late_ = 0;
};
