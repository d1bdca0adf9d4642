#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"

namespace eng {

class Rigidbody;
namespace physics_detail {
struct ColliderRec;
}

/// Axis-aligned world bounds.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2; }
};

/// A collider's own shape figures, in its object's local units (before the object's scale).
struct ColliderShape {
    enum Kind { Box, Sphere, Capsule } kind = Box;
    Vec3 center;
    /// Box: the size; sphere: (radius, 0, 0); capsule: (radius, height, 0).
    Vec3 dims;
    bool operator==(const ColliderShape&) const = default;
};

/// Base of the 3D colliders. Without a body above it a collider is static. A trigger reports
/// overlaps instead of colliding. Disabling it takes it out of the simulation.
class Collider : public Behaviour {
public:
    Collider() { skipFramePasses(); }

    bool isTrigger = false;

    /// The body this collider belongs to: the nearest Rigidbody on this object or above it.
    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const;
    /// The shape as its fields now describe it. Physics compares this every step, so field writes
    /// (size, radius, centre) take effect at the next step.
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    void reflectCommon(Fields& f);

public:
    /// Physics' own record while the collider is simulated, else nullptr; for the physics module.
    physics_detail::ColliderRec* physicsRecord() const { return record_; }
    void setPhysicsRecord(physics_detail::ColliderRec* r) { record_ = r; }

private:
    physics_detail::ColliderRec* record_ = nullptr;
};

class BoxCollider final : public Collider {
public:
    ENG_COMPONENT(BoxCollider)
    ColliderShape shape() const override { return {ColliderShape::Box, center, size}; }
    Vec3 center{};
    Vec3 size{1, 1, 1};
    void reflect(Fields& f) override;
};

class SphereCollider final : public Collider {
public:
    ENG_COMPONENT(SphereCollider)
    ColliderShape shape() const override { return {ColliderShape::Sphere, center, {radius, 0, 0}}; }
    Vec3 center{};
    float radius = 0.5f;
    void reflect(Fields& f) override;
};

/// Capsule along the object's y axis; height includes both caps.
class CapsuleCollider final : public Collider {
public:
    ENG_COMPONENT(CapsuleCollider)
    ColliderShape shape() const override { return {ColliderShape::Capsule, center, {radius, height, 0}}; }
    Vec3 center{};
    float radius = 0.5f;
    float height = 2;
    void reflect(Fields& f) override;
};

} // namespace eng
