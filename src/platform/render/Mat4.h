#pragma once

#include "platform/core/Rotation.h"
#include "platform/core/Vec3.h"

namespace eng {

/// 4x4 float matrix, column-major as GL takes it: m[col * 4 + row]. Right-handed view space
/// looking down -z; world space is x right, y up, z forward, so view() flips z.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 scale(Vec3 s);
    static Mat4 rotation(Rotation q);
    /// Translation * rotation * scale: an object's local-to-parent matrix.
    static Mat4 trs(Vec3 t, Rotation q, Vec3 s);
    /// Vertical field of view in degrees; aspect = width / height.
    static Mat4 perspective(float fovYDeg, float aspect, float nearPlane, float farPlane);
    /// halfHeight = orthographic size: half the view height in world units.
    static Mat4 orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);
    /// Pixel space, origin bottom-left: the UI's projection.
    static Mat4 pixels(float width, float height);
    /// World-to-view for a camera at `position` with orientation `q` looking along its +z.
    static Mat4 view(Vec3 position, Rotation q);

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;
    Vec3 translationPart() const { return {m[12], m[13], m[14]}; }
};

} // namespace eng
