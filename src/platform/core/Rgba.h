/*
 * Holds a colour as four floats, with named constants and a blend that can all be evaluated at
 * compile time.
 */
#pragma once

namespace eng {

/// A colour with float channels in 0..1.
struct Rgba {
    // Defaults to opaque white. The constructor stores channels as given, without clamping.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Rgba white() { return {1, 1, 1, 1}; }
    static constexpr Rgba black() { return {0, 0, 0, 1}; }
    // Transparent black, so a blend from here to white passes through half-transparent grey.
    static constexpr Rgba clear() { return {0, 0, 0, 0}; }
    static constexpr Rgba red() { return {1, 0, 0, 1}; }
    static constexpr Rgba green() { return {0, 1, 0, 1}; }
    static constexpr Rgba blue() { return {0, 0, 1, 1}; }
    static constexpr Rgba yellow() { return {1, 0.92f, 0.016f, 1}; }

    // Compares floats exactly, so a blended colour may differ from a constant by rounding.
    constexpr bool operator==(const Rgba&) const = default;

    /// Clamped blend of every channel.
    static constexpr Rgba lerp(Rgba x, Rgba y, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

} // namespace eng
