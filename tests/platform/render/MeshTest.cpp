#include <gtest/gtest.h>

#include "platform/render/Mat4.h"
#include "platform/render/Mesh.h"

namespace eng {
namespace {

// World space is left-handed (x right, y up, z forward): a triangle seen from outside runs
// counter-clockwise when cross(b - a, c - a) points into the surface.
TEST(Mesh, EveryPrimitiveFacesOutwardsAndIsClosedWhereItShouldBe) {
    struct Case {
        PrimitiveType type;
        Vec3 min, max;
    };
    const Case cases[] = {
        {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
        {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        auto mesh = Mesh::primitive(c.type);
        const char* name = Mesh::primitiveName(c.type);
        ASSERT_GT(mesh->triangleCount(), 0u) << name;
        EXPECT_EQ(mesh->indices().size() % 3, 0u) << name;
        EXPECT_LT(Vec3::distance(mesh->boundsMin(), c.min), 1e-4f) << name;
        EXPECT_LT(Vec3::distance(mesh->boundsMax(), c.max), 1e-4f) << name;
        int wrong = 0;
        const auto& v = mesh->vertices();
        const auto& idx = mesh->indices();
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            ASSERT_LT(std::max({idx[t], idx[t + 1], idx[t + 2]}), v.size()) << name;
            const MeshVertex &a = v[idx[t]], &b = v[idx[t + 1]], &d = v[idx[t + 2]];
            Vec3 g = Vec3::cross(b.position - a.position, d.position - a.position);
            if (g.sqrLength() < 1e-12f)
                continue; // the poles of the sphere grid
            Vec3 n = a.normal + b.normal + d.normal;
            if (Vec3::dot(g, n) >= 0)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << name;
        for (const MeshVertex& mv : v)
            EXPECT_NEAR(mv.normal.length(), 1.0f, 1e-4f) << name;
    }
    EXPECT_EQ(Mesh::primitive(PrimitiveType::Cube), Mesh::primitive(PrimitiveType::Cube));
}

TEST(Mat4, ViewLooksAlongTheCameraForward) {
    // A camera at the origin looking along +z sees (0, 0, 5) straight ahead, in front (-z in GL).
    Mat4 v = Mat4::view({0, 0, 0}, Rotation::identity());
    Vec3 p = v.transformPoint({1, 2, 5});
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, -5, 1e-5f);
    // Turned 90 degrees about y it looks along +x, with +z then to its left.
    Mat4 turned = Mat4::view({0, 0, 0}, Rotation::euler(0, 90, 0));
    Vec3 q = turned.transformPoint({5, 0, 1});
    EXPECT_NEAR(q.x, -1, 1e-5f);
    EXPECT_NEAR(q.z, -5, 1e-5f);
}

TEST(Mat4, OrthographicSizeIsHalfTheViewHeight) {
    Mat4 p = Mat4::orthographic(2.8125f, 16.0f / 9.0f, 0.3f, 100);
    EXPECT_NEAR(p.transformPoint({0, 2.8125f, -1}).y, 1, 1e-5f);
    EXPECT_NEAR(p.transformPoint({2.8125f * 16 / 9, 0, -1}).x, 1, 1e-5f);
}

TEST(Mat4, TrsAppliesScaleThenRotationThenTranslation) {
    Mat4 m = Mat4::trs({10, 0, 0}, Rotation::euler(0, 0, 90), {2, 1, 1});
    Vec3 p = m.transformPoint({1, 0, 0}); // scaled to (2,0,0), turned to (0,2,0), moved
    EXPECT_NEAR(p.x, 10, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
}

} // namespace
} // namespace eng
