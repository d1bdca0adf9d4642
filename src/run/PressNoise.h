#pragma once

#include <cstdint>

#include "platform/core/Random.h"

/// A person's timing laid over the auto-player's: each jump it decides on is pressed after a
/// reaction delay, half-normal with a spread of `jitter` seconds, and one press in `1 / lateChance`
/// or so comes late by a further `lateFactor × jitter`. It draws from a stream of its own for each
/// level, so a seed and a level give the same presses every time (and levels played one after
/// another are not timed alike), and the course is dealt as it is without it.
class PressNoise {
public:
    PressNoise(uint64_t seed, float jitter);

    float jitter;
    float lateChance = 0.1f;
    float lateFactor = 3.0f;

    /// Seconds the next decided press on `level` waits; never negative.
    double nextDelay(int level);
    int presses() const { return presses_; }
    int latePresses() const { return late_; }

private:
    uint64_t seed_;
    int level_ = -1;
    eng::Random random_;
    int presses_ = 0;
    int late_ = 0;
};
