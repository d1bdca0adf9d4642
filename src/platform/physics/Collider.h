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
/// overlaps instead of colliding. Disabling it takes it out of the simulation. The setters tell
/// the physics, which applies them at the next step or ray cast.
class Collider : public Behaviour {
public:
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    /// The shape's centre in the object's local units.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    /// The body this collider belongs to: the nearest Rigidbody on this object or above it.
    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const;
    /// The shape as its fields now describe it.
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    void reflectCommon(Fields& f);
    /// Every setter calls this: the physics builds the collider anew at its next step.
    void changed();
    bool isTrigger_ = false;
    Vec3 center_{};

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
    ColliderShape shape() const override { return {ColliderShape::Box, center_, size_}; }
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);
    void reflect(Fields& f) override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    ENG_COMPONENT(SphereCollider)
    ColliderShape shape() const override { return {ColliderShape::Sphere, center_, {radius_, 0, 0}}; }
    float radius() const { return radius_; }
    void setRadius(float r);
    void reflect(Fields& f) override;

private:
    float radius_ = 0.5f;
};

/// Capsule along the object's y axis; height includes both caps.
class CapsuleCollider final : public Collider {
public:
    ENG_COMPONENT(CapsuleCollider)
    ColliderShape shape() const override { return {ColliderShape::Capsule, center_, {radius_, height_, 0}}; }
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    void reflect(Fields& f) override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
};

} // namespace eng
