/*
 * Builds and combines the transforms used for drawing. Factories start from the identity and
 * overwrite only the entries that differ. Products apply the right-hand matrix first, which fixes
 * the order in trs() and view().
 */
#include "platform/render/Mat4.h"

#include <cmath>

namespace eng {

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::scale(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// Expects a unit quaternion; any other length would also distort sizes. A quarter turn about z (z
// = w = 0.7071) gives m[0] = 0 and m[1] = 1, so +x lands on +y.
Mat4 Mat4::rotation(Rotation q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat4 r;
    r.m[0] = 1 - 2 * (y * y + z * z);
    r.m[1] = 2 * (x * y + z * w);
    r.m[2] = 2 * (x * z - y * w);
    r.m[4] = 2 * (x * y - z * w);
    r.m[5] = 1 - 2 * (x * x + z * z);
    r.m[6] = 2 * (y * z + x * w);
    r.m[8] = 2 * (x * z + y * w);
    r.m[9] = 2 * (y * z - x * w);
    r.m[10] = 1 - 2 * (x * x + y * y);
    return r;
}

Mat4 Mat4::trs(Vec3 t, Rotation q, Vec3 s) {
    Mat4 r = rotation(q);
    // Scaling the three rotation columns equals multiplying by a scale matrix on the right,
    // without two full products.
    for (int i = 0; i < 3; ++i) {
        r.m[0 + i] *= s.x;
        r.m[4 + i] *= s.y;
        r.m[8 + i] *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::perspective(float fovYDeg, float aspect, float n, float f) {
    // Cotangent of half the angle: dividing by 360 converts to radians and halves at once. 90
    // degrees gives 1.
    float t = 1.0f / std::tan(fovYDeg * 3.14159265f / 360.0f);
    Mat4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    // With m[14], maps view z = -n to depth -1 and z = -f to +1 after the divide by w; n and f
    // must differ and n must be above 0.
    r.m[10] = (f + n) / (n - f);
    // Puts -z, the distance ahead of the camera, into w, so the divide shrinks distant things.
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    r.m[15] = 0;
    return r;
}

Mat4 Mat4::orthographic(float halfHeight, float aspect, float n, float f) {
    // The last row stays 0, 0, 0, 1, so size does not depend on distance. With halfHeight 5 and
    // aspect 2, x from -10 to 10 fills -1 to 1.
    Mat4 r;
    r.m[0] = 1.0f / (halfHeight * aspect);
    r.m[5] = 1.0f / halfHeight;
    r.m[10] = -2.0f / (f - n);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::pixels(float width, float height) {
    Mat4 r;
    r.m[0] = 2.0f / width;
    r.m[5] = 2.0f / height;
    r.m[10] = -1;
    // Moves the origin to the corner: at width 1280, x = 0 gives -1, 640 gives 0 and 1280 gives 1.
    r.m[12] = -1;
    r.m[13] = -1;
    return r;
}

Mat4 Mat4::view(Vec3 position, Rotation q) {
    // Inverse of the camera's placement, then flip z: the camera looks along its +z, GL along -z.
    Mat4 inv = rotation(q.inverse()) * translation(-position);
    Mat4 flip = scale({1, 1, -1});
    return flip * inv;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Skips the divide for affine matrices, where w is 1, and for w = 0, where the undivided
    // values are returned.
    if (w != 0 && w != 1)
        return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation column and the divide by w. The result keeps the matrix's scale and
// is not normalised.
Vec3 Mat4::transformDirection(Vec3 d) const {
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

} // namespace eng
