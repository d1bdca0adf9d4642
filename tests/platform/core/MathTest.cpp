/*
 * Checks rotations and scalar helpers against values worked out by hand. Rotations are compared by
 * what they do to a vector or by the angle between them, because different numbers can describe
 * the same orientation. Exact equality is asked for just where a function must return its goal or
 * the identity itself.
 */
#include <gtest/gtest.h>

#include "platform/core/MathUtil.h"
#include "platform/core/Rotation.h"

using namespace eng;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

// In the {90, 90, 0} case the x turn takes +z to -y, which lies on the y axis, so the y turn that
// follows leaves it alone.
TEST(Rotation, EulerAppliesZThenXThenY) {
    struct Case {
        Vec3 euler, in, out;
    } cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}}, // the wrong order gives (1, 0, 0)
        {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expectNear(Rotation::euler(c.euler) * c.in, c.out);
    }
}

TEST(Rotation, EulerReadBackIsInRangeAndStable) {
    const Vec3 angles[] = {{0, 0, 0}, {10, 20, 30}, {-10, -20, -30}, {80, 190, 350}, {45, 720, 0}, {0, 0, 359.5f}};
    for (Vec3 a : angles) {
        Rotation q = Rotation::euler(a);
        Vec3 e = q.eulerAngles();
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // The input angles are not compared directly: -10 and 720 lie outside the range that is
        // read back, so the orientations are compared instead.
        EXPECT_LT(Rotation::angle(q, Rotation::euler(e)), 0.05f);
        // Writing back what was read gives the same angles again.
        expectNear(Rotation::euler(e).eulerAngles(), e, 0.05f);
    }
}

TEST(Rotation, AngleRotateTowardsAndLook) {
    Rotation a = Rotation::identity();
    Rotation b = Rotation::euler(0, 90, 0);
    EXPECT_NEAR(Rotation::angle(a, b), 90, 1e-3);
    // q and -q are the same orientation.
    EXPECT_NEAR(Rotation::angle(b, Rotation{-b.x, -b.y, -b.z, -b.w}), 0, 1e-2);
    EXPECT_NEAR(Rotation::angle(Rotation::rotateTowards(a, b, 30), a), 30, 1e-2);
    // Never overshoots and lands exactly on the goal.
    EXPECT_EQ(Rotation::rotateTowards(a, b, 200), b);
    // No angle is left to turn through here, so the step must not divide by it.
    EXPECT_EQ(Rotation::rotateTowards(b, b, 5), b);
    EXPECT_LT(Rotation::angle(Rotation::lookRotation({1, 0, 0}), Rotation::euler(0, 90, 0)), 1e-2);
    // A zero vector has no direction to look in; the identity is the answer.
    EXPECT_EQ(Rotation::lookRotation({0, 0, 0}), Rotation::identity());
    // Forward parallel to up falls back to the shortest turn from +z.
    expectNear(Rotation::lookRotation({0, 1, 0}) * Vec3::forward(), {0, 1, 0});
    EXPECT_FLOAT_EQ(Rotation::dot(a, a), 1);
}

TEST(MathUtil, ScalarHelpers) {
    // The value climbs to `l` and comes back, with a period of 2 * l: t = 4 with l = 3 is one past
    // the top, so 2; 7.5 is 1.5 into the second period.
    struct PingPong {
        float t, l, r;
    } pp[] = {{0, 3, 0}, {1, 3, 1}, {3, 3, 3}, {4, 3, 2}, {6, 3, 0}, {7.5f, 3, 1.5f}, {-1, 3, 1}};
    for (auto c : pp)
        EXPECT_NEAR(math::pingPong(c.t, c.l), c.r, 1e-5) << c.t;

    EXPECT_FLOAT_EQ(math::smoothStep(0, 10, 0.5f), 5);
    // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(math::smoothStep(0, 10, 0.25f), 10 * 0.15625f);
    EXPECT_FLOAT_EQ(math::smoothStep(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(math::smoothStep(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(math::lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(math::lerp(2, 4, 0.5f), 3);
    // The low bound is tested first, so reversed bounds give low.
    EXPECT_FLOAT_EQ(math::clamp(5.0f, 10.0f, 0.0f), 10);
    EXPECT_FLOAT_EQ(math::clamp(-1.0f, 10.0f, 0.0f), 10);
    EXPECT_FLOAT_EQ(math::moveTowards(0, 1, 0.3f), 0.3f);
    // Just 0.1 is left, less than the step of 0.3, so the result stops at the goal.
    EXPECT_FLOAT_EQ(math::moveTowards(0.9f, 1, 0.3f), 1);
    EXPECT_FLOAT_EQ(math::moveTowards(1, -1, 0.5f), 0.5f);
}
