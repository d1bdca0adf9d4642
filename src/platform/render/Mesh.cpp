/*
 * Generates the built-in shapes as indexed triangle lists and holds the data of any mesh. Each
 * generator fills a Builder with vertices and indices, then moves both into a Mesh, whose
 * constructor assigns an id and computes the bounds. Mesh::primitive() runs a generator on the
 * first request for its shape and hands out the cached result afterwards. Winding must agree
 * across the generators, since it decides which side of a triangle is the front.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

namespace eng {

namespace {

// Atomic, so meshes built on several threads still get different ids. Counting starts at 1.
std::atomic<uint64_t> nextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// Collects vertices and indices while a shape is built; add() returns the new vertex's index for
// use in triangles.
struct Builder {
    std::vector<MeshVertex> v;
    std::vector<uint32_t> i;
    uint32_t add(Vec3 p, Vec3 n, Vec2 uv) {
        v.push_back({p, n, uv});
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Splits a quad along its a-c diagonal. The corners must go round the edge in order, and that
    // order sets the winding of both triangles.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { i.insert(i.end(), {a, b, c, a, c, d}); }
};

Mesh cube() {
    Builder b;
    // Each face: normal, then two axes spanning it such that (u x v) = normal (CCW from outside).
    const std::array<std::array<Vec3, 3>, 6> faces = {{
        {Vec3{1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}},
        {Vec3{-1, 0, 0}, Vec3{0, 0, -1}, Vec3{0, 1, 0}},
        {Vec3{0, 1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1}},
        {Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 1}},
        {Vec3{0, 0, 1}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}},
        {Vec3{0, 0, -1}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
    }};
    // Corners are not shared between faces, because each face needs its own flat normal: 24
    // vertices and 36 indices in all.
    for (const auto& f : faces) {
        Vec3 n = f[0], u = f[1], w = f[2];
        // World space is left-handed: a face is counter-clockwise seen from outside when u x w
        // points inwards.
        if (Vec3::dot(Vec3::cross(u, w), n) > 0)
            u = -u;
        Vec3 c = n * 0.5f;
        uint32_t a = b.add(c - u * 0.5f - w * 0.5f, n, {0, 0});
        uint32_t b1 = b.add(c + u * 0.5f - w * 0.5f, n, {1, 0});
        uint32_t c1 = b.add(c + u * 0.5f + w * 0.5f, n, {1, 1});
        uint32_t d = b.add(c - u * 0.5f + w * 0.5f, n, {0, 1});
        b.quad(a, b1, c1, d);
    }
    return Mesh("Cube", std::move(b.v), std::move(b.i));
}

// Latitude-longitude grid; `stretch` inserts a cylinder of that half-height at the equator
// (the capsule).
Mesh sphere(const char* name, float radius, float halfStretch, int rings, int segments) {
    Builder b;
    int half = rings / 2;
    // A stretched shape has one more row. With 16 rings, rows 0 to 8 move up, and row 9 repeats
    // ring 8 moved down; the gap between rows 8 and 9 is the straight wall.
    for (int r = 0; r <= rings + (halfStretch > 0 ? 1 : 0); ++r) {
        int ring = r;
        float offset = 0;
        if (halfStretch > 0) {
            // Duplicate the equator ring: upper hemisphere shifted up, lower shifted down.
            if (r <= half) {
                offset = halfStretch;
            } else {
                ring = r - 1;
                offset = -halfStretch;
            }
        }
        float phi = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        float y = std::cos(phi), s = std::sin(phi);
        // The last column repeats the first position with u = 1. Sharing the vertex would squeeze
        // the whole texture backwards into the final segment.
        for (int k = 0; k <= segments; ++k) {
            float theta = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
            // On a unit sphere the position is also the normal. The stretch offset is added to the
            // position alone, so the capsule's wall keeps horizontal normals.
            Vec3 n{s * std::sin(theta), y, s * std::cos(theta)};
            // Follows height on a capsule, so the texture is spread over the wall too. With radius
            // and halfStretch 0.5, the top is 1, the equator rows 0.75 and 0.25, and the bottom 0.
            float vCoord = halfStretch > 0 ? (n.y * radius + offset + radius + halfStretch) / (2 * (radius + halfStretch))
                                           : 1 - static_cast<float>(ring) / static_cast<float>(rings);
            b.add(n * radius + Vec3{0, offset, 0}, n, {static_cast<float>(k) / static_cast<float>(segments), vCoord});
        }
    }
    int rows = rings + (halfStretch > 0 ? 1 : 0);
    uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < segments; ++k) {
            // a is a vertex in this row and c the one below it. In the rows touching a pole, one
            // triangle of each pair collapses to practically no area, which is harmless to the
            // shape.
            uint32_t a = static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(k);
            uint32_t c = a + stride;
            b.i.insert(b.i.end(), {a, c + 1, c, a, a + 1, c + 1});
        }
    return Mesh(name, std::move(b.v), std::move(b.i));
}

Mesh cylinder() {
    Builder b;
    const int segments = 32;
    // h is half the height, so the cylinder spans y from -1 to 1.
    const float r = 0.5f, h = 1.0f;
    for (int k = 0; k <= segments; ++k) {
        float t = 2 * kPi * static_cast<float>(k) / segments;
        Vec3 n{std::sin(t), 0, std::cos(t)};
        float u = static_cast<float>(k) / segments;
        // Top and bottom vertices alternate, so column k holds indices 2k and 2k + 1, which the
        // side triangles below rely on. The column at k = 32 repeats the first for the texture
        // seam.
        b.add(n * r + Vec3{0, h, 0}, n, {u, 1});
        b.add(n * r + Vec3{0, -h, 0}, n, {u, 0});
    }
    for (uint32_t k = 0; k < segments; ++k) {
        uint32_t top = 2 * k, bottom = 2 * k + 1;
        b.i.insert(b.i.end(), {top, bottom + 2, bottom, top, top + 2, bottom + 2});
    }
    // The caps have their own rim vertices, since their normals point along y while the side's
    // point outwards.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? h : -h;
        Vec3 n{0, cap == 0 ? 1.0f : -1.0f, 0};
        uint32_t centre = b.add({0, y, 0}, n, {0.5f, 0.5f});
        for (int k = 0; k <= segments; ++k) {
            float t = 2 * kPi * static_cast<float>(k) / segments;
            b.add({std::sin(t) * r, y, std::cos(t) * r}, n, {0.5f + std::sin(t) * 0.5f, 0.5f + std::cos(t) * 0.5f});
        }
        for (uint32_t k = 0; k < segments; ++k) {
            // Rim vertices directly follow their centre. The side takes 66 vertices, so the top
            // centre is 66 and its rim 67 to 99.
            uint32_t a = centre + 1 + k, c = a + 1;
            // The same rim order looks reversed from below, so the bottom cap swaps two indices to
            // keep its front outside.
            if (cap == 0)
                b.i.insert(b.i.end(), {centre, c, a});
            else
                b.i.insert(b.i.end(), {centre, a, c});
        }
    }
    return Mesh("Cylinder", std::move(b.v), std::move(b.i));
}

Mesh plane() {
    Builder b;
    const int cells = 10;
    // 11 x 11 vertices bound 10 x 10 cells, centred on the origin from -5 to 5.
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.add({static_cast<float>(x) - 5, 0, static_cast<float>(z) - 5}, {0, 1, 0},
                  {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
    for (uint32_t z = 0; z < cells; ++z)
        for (uint32_t x = 0; x < cells; ++x) {
            // A row is cells + 1 = 11 vertices long, so a + 11 is the vertex one step along z and
            // a + 12 the opposite corner of the cell.
            uint32_t a = z * (cells + 1) + x;
            // Seen from above (+y) with +z up the screen, +x is to the right: a, a+1, a+row+1 is CCW.
            b.i.insert(b.i.end(), {a, a + 1, a + cells + 2, a, a + cells + 2, a + cells + 1});
        }
    return Mesh("Plane", std::move(b.v), std::move(b.i));
}

Mesh quad() {
    Builder b;
    Vec3 n{0, 0, -1};
    uint32_t a = b.add({-0.5f, -0.5f, 0}, n, {0, 0});
    uint32_t c = b.add({0.5f, -0.5f, 0}, n, {1, 0});
    uint32_t d = b.add({0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t e = b.add({-0.5f, 0.5f, 0}, n, {0, 1});
    // Seen from -z (the default camera), +x is to the right: a, c, d is CCW.
    b.i.insert(b.i.end(), {a, c, d, a, d, e});
    return Mesh("Quad", std::move(b.v), std::move(b.i));
}

} // namespace

// Takes the arrays by value and moves them in. The bounds loop must read vertices_, as the
// parameter has been moved from by then.
Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)), id_(nextMeshId++) {
    if (!vertices_.empty()) {
        // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away
        // from it. A mesh with no vertices skips this step.
        min_ = max_ = vertices_[0].position;
        for (const MeshVertex& v : vertices_) {
            min_ = {std::min(min_.x, v.position.x), std::min(min_.y, v.position.y), std::min(min_.z, v.position.z)};
            max_ = {std::max(max_.x, v.position.x), std::max(max_.y, v.position.y), std::max(max_.z, v.position.z)};
        }
    }
}

const char* Mesh::primitiveName(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::shared_ptr<const Mesh> Mesh::primitive(PrimitiveType type) {
    static std::mutex mutex;
    // Indexed directly by the enum value, so a new PrimitiveType needs a larger array as well as a
    // case below.
    static std::array<std::shared_ptr<const Mesh>, 6> cache;
    // Held while a shape is built, so two threads asking for the same one cannot both create it.
    std::lock_guard lock(mutex);
    auto& slot = cache[static_cast<std::size_t>(type)];
    if (!slot) {
        switch (type) {
        case PrimitiveType::Cube: slot = std::make_shared<const Mesh>(cube()); break;
        case PrimitiveType::Sphere: slot = std::make_shared<const Mesh>(sphere("Sphere", 0.5f, 0, 16, 24)); break;
        case PrimitiveType::Cylinder: slot = std::make_shared<const Mesh>(cylinder()); break;
        case PrimitiveType::Capsule: slot = std::make_shared<const Mesh>(sphere("Capsule", 0.5f, 0.5f, 16, 24)); break;
        case PrimitiveType::Plane: slot = std::make_shared<const Mesh>(plane()); break;
        case PrimitiveType::Quad: slot = std::make_shared<const Mesh>(quad()); break;
        }
    }
    return slot;
}

} // namespace eng
