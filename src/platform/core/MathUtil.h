#pragma once

namespace eng::math {

/// Clamp testing the low bound first: a value below low gives low even when low > high.
float clamp(float v, float low, float high);
int clamp(int v, int low, int high);
float clamp01(float v);
/// a + (b - a) * t with t clamped to [0, 1].
float lerp(float a, float b, float t);
/// a + (b - a) * (3t² - 2t³) with t clamped to [0, 1].
float smoothStep(float a, float b, float t);
/// Triangle wave rising from 0 to length and back with period 2 * length.
float pingPong(float t, float length);
/// Moves at most maxDelta towards target and stops exactly on it.
float moveTowards(float current, float target, float maxDelta);
/// Difference b - a wrapped to (-180, 180].
float deltaAngle(float a, float b);
bool approximately(float a, float b);
/// The sign with sign(0) = 1, as game code expects.
float sign(float v);

} // namespace eng::math
