#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace eng {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

enum class PrimitiveType : uint8_t { Cube, Sphere, Cylinder, Capsule, Plane, Quad };

/// Triangle mesh data (counter-clockwise front faces seen from outside). Immutable once shared;
/// renderers upload it once per id. The primitives match the usual engine sizes: a unit cube,
/// a sphere of diameter 1, cylinder and capsule 2 tall and 1 wide, a 10x10 plane facing up and
/// a unit quad facing -z (towards the default camera).
class Mesh {
public:
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);

    /// The shared primitive; the same object for every call.
    static std::shared_ptr<const Mesh> primitive(PrimitiveType type);
    static const char* primitiveName(PrimitiveType type);

    const std::string& name() const { return name_; }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    /// Process-unique id for renderer caches.
    uint64_t id() const { return id_; }
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }

private:
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t id_;
    Vec3 min_, max_;
};

} // namespace eng
