#pragma once

#include "platform/core/Vec3.h"

namespace eng {

/// An orientation as a unit quaternion (x, y, z, w). Euler angles are in degrees and applied about
/// z, then x, then y.
struct Rotation {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Rotation() = default;
    constexpr Rotation(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Rotation identity() { return {}; }
    static Rotation euler(float xDeg, float yDeg, float zDeg);
    static Rotation euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Rotation angleAxis(float deg, Vec3 axis);
    /// z along forward, y as close to up as possible; zero forward gives identity.
    static Rotation lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    /// Shortest rotation taking direction from onto direction to.
    static Rotation fromToRotation(Vec3 from, Vec3 to);
    /// Angle in degrees between two orientations, in [0, 180]; q and -q count as the same.
    static float angle(Rotation a, Rotation b);
    /// Turns at most maxDeg degrees from `from` towards `to`; stops exactly on `to`.
    static Rotation rotateTowards(Rotation from, Rotation to, float maxDeg);
    static Rotation slerp(Rotation a, Rotation b, float t);
    /// Four-component dot product.
    static constexpr float dot(Rotation a, Rotation b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    /// Euler angles in degrees, each in [0, 360); euler(eulerAngles()) gives back this orientation.
    Vec3 eulerAngles() const;
    Rotation inverse() const { return {-x, -y, -z, w}; }
    Rotation normalized() const;

    Rotation operator*(Rotation o) const;
    Vec3 operator*(Vec3 v) const;
    constexpr bool operator==(const Rotation&) const = default;
};

} // namespace eng
