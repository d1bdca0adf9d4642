/*
 * Stateless helpers for ranges, blends, angles and float comparison. Both blends pass t through
 * clamp01, so a t beyond either end gives that end's value.
 */
#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace eng::math {

float clamp(float v, float low, float high) {
    if (v < low)
        return low;
    if (v > high)
        return high;
    return v;
}

int clamp(int v, int low, int high) {
    if (v < low)
        return low;
    if (v > high)
        return high;
    return v;
}

float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float smoothStep(float a, float b, float t) {
    float u = clamp01(t);
    return a + (b - a) * (u * u * (3.0f - 2.0f * u));
}

float pingPong(float t, float length) {
    if (length <= 0)
        return 0;
    // floor wraps t into one period even when it is negative: t = -1 with length 3 gives p = 5 and
    // a result of 3 - |5 - 3| = 1.
    float p = t - std::floor(t / (2 * length)) * 2 * length;
    return length - std::fabs(p - length);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float deltaAngle(float a, float b) {
    // fmod keeps the sign of b - a, so either side may need a full turn added or removed: 350 to
    // 10 gives -340, then 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

bool approximately(float a, float b) {
    // The tolerance grows with the larger value, but never drops below 8e-6, so values near zero
    // can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

} // namespace eng::math
