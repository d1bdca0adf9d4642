/*
 * Builds, combines and interpolates orientations as quaternions. Euler angles are composed from
 * three axis turns and read back through elements of the equivalent matrix. The step-limited turn
 * measures the angle first and then hands a fraction of it to slerp. The two products do not
 * normalise, so they rely on unit inputs.
 */
#include "platform/core/Rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    float r = std::fmod(deg, 360.0f);
    if (r < 0)
        r += 360.0f;
    // fmod can round up to exactly 360 for tiny negatives.
    if (r >= 360.0f)
        r = 0;
    return r;
}
} // namespace

Rotation Rotation::angleAxis(float deg, Vec3 axis) {
    Vec3 n = axis.normalized();
    // A quaternion stores half the turn: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    float h = deg * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Rotation Rotation::euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: q = qy * qx * qz.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

// The product applies o first and then this rotation, so swapping the operands changes the result.
Rotation Rotation::operator*(Rotation o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Rotation::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    // Two cross products replace the full q * v * inverse(q). The shortcut holds only for a unit
    // quaternion.
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

Rotation Rotation::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-8f)
        return identity();
    return {x / l, y / l, z / l, w / l};
}

Vec3 Rotation::eulerAngles() const {
    // Matrix of q = qy*qx*qz; m12 = -sin(pitch).
    float m12 = 2 * (y * z - w * x);
    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Beyond this limit x is within about 0.08 degrees of straight up or down, where y and z turn
    // about the same axis and cannot be told apart.
    if (std::fabs(sx) < 0.999999f) {
        ex = std::asin(sx);
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {
        // Gimbal lock: put the whole remaining turn into y.
        ex = sx > 0 ? std::numbers::pi_v<float> / 2 : -std::numbers::pi_v<float> / 2;
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        ez = 0;
    }
    return {wrap360(ex * kRadToDeg), wrap360(ey * kRadToDeg), wrap360(ez * kRadToDeg)};
}

Rotation Rotation::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a.sqrLength() == 0 || b.sqrLength() == 0)
        return identity();
    float d = Vec3::dot(a, b);
    if (d >= 1.0f - 1e-6f)
        return identity();
    // Opposite directions have no single shortest axis, and the sum 1 + d below would vanish. Any
    // axis perpendicular to a will do; up replaces right when a lies along right.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f)
            axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // c has the length of the sine and d is the cosine, so normalising (c, 1 + d) yields the
    // half-angle quaternion without trigonometry. At a right angle, c of length 1 and w = 1 both
    // scale to 0.707.
    return Rotation{c.x, c.y, c.z, 1 + d}.normalized();
}

Rotation Rotation::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() == 0)
        return identity();
    Vec3 r = Vec3::cross(up, f);
    // With up parallel to forward there is no sideways axis to build from, so only the direction
    // is honoured.
    if (r.sqrLength() < 1e-10f)
        return fromToRotation(Vec3::forward(), f);
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Rotation q;
    // s is four times w here, and four times the largest of x, y and z in the other branches,
    // which keeps the divisor well away from zero. An identity matrix has tr = 3, so s = 4 and w =
    // 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float Rotation::angle(Rotation a, Rotation b) {
    // The absolute value makes q and -q equal, and the cap keeps acos from seeing a rounded value
    // above 1.
    float d = std::min(1.0f, std::fabs(dot(a.normalized(), b.normalized())));
    return 2.0f * std::acos(d) * kRadToDeg;
}

Rotation Rotation::slerp(Rotation a, Rotation b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = dot(a, b);
    // Negating b leaves its orientation unchanged but makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal inputs the sine below approaches zero, so a straight blend, normalised
    // afterwards, stands in for the arc.
    if (d > 0.9995f) {
        Rotation r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Rotation{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Rotation Rotation::rotateTowards(Rotation from, Rotation to, float maxDeg) {
    float th = angle(from, to);
    // Returning here also keeps th out of the divisions below as a zero.
    if (th == 0)
        return to;
    if (maxDeg >= th)
        return to;
    if (maxDeg < 0) {
        // Turning away: limited to the exactly opposite orientation.
        float t = std::max(maxDeg, th - 180.0f) / th;
        // t is zero or negative here: th = 90 and maxDeg = -30 give max(-30, -90) / 90 = -1/3. It
        // is zero when the two are already 180 degrees apart and no further turn away exists.
        Rotation away = slerp(from, to, 0);
        if (t == 0)
            return away;
        // Extrapolate backwards along the great circle.
        float d = dot(from, to);
        // Repeats slerp's arc formula, because slerp itself would clamp a negative t to 0.
        Rotation b = d < 0 ? Rotation{-to.x, -to.y, -to.z, -to.w} : to;
        float thr = std::acos(std::min(1.0f, std::fabs(d)));
        float s = std::sin(thr);
        float wa = std::sin((1 - t) * thr) / s, wb = std::sin(t * thr) / s;
        return Rotation{from.x * wa + b.x * wb, from.y * wa + b.y * wb, from.z * wa + b.z * wb,
                        from.w * wa + b.w * wb}
            .normalized();
    }
    // maxDeg is below th here, so the fraction stays under 1: 30 of 90 degrees gives t = 1/3.
    return slerp(from, to, maxDeg / th);
}

} // namespace eng
