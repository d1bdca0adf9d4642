#pragma once

#include <cstdint>
#include <random>

#include "platform/core/Vec3.h"

namespace eng {

/// The world's one seedable random source. Draws are uniform and independent; the exact sequence
/// is not a contract beyond "the same seed gives the same run on one build".
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}

    void seed(uint64_t s) { engine_.seed(s); }
    /// Integer in [a, b): never b; a when b <= a.
    int range(int a, int b);
    /// Float in [a, b]: either end can come out; reversed bounds are swapped.
    float range(float a, float b);
    /// Float in [0, 1].
    float value();
    /// A point inside (or on) the unit sphere.
    Vec3 insideUnitSphere();

private:
    std::mt19937_64 engine_;
};

} // namespace eng
