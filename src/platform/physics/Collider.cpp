/*
 * Connects 3D colliders to the physics and works out their world bounds. Enabling registers a
 * collider, which gives it a record; each setter stores its value and then marks that record, so
 * the physics reads the fields again before its next step or ray cast. Body lookup and bounds
 * bypass the record and use the current transforms and fields, so they can run ahead of the
 * simulation.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsImpl.h"
#include "platform/scene/World.h"

namespace eng {

namespace {
// World extents of a local box of half-size h turned by r: the box's AABB.
Vec3 turnedExtents(Rotation r, Vec3 h) {
    // Adding the absolute parts of the three turned half axes reaches the farthest corner along
    // each world axis: h = (1, 1, 1) turned 45° about y gives about (1.41, 1, 1.41).
    Vec3 ax = r * Vec3{h.x, 0, 0}, ay = r * Vec3{0, h.y, 0}, az = r * Vec3{0, 0, h.z};
    return {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
            std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
}
Vec3 absScale(const Transform& t) {
    Vec3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
} // namespace

Rigidbody* Collider::attachedRigidbody() const {
    // The nearest body that is simulated; a disabled one does not own colliders.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* rb = componentCast<Rigidbody>(c.get()); rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const Vec3 a = absScale(t);
    const ColliderShape s = shape();
    switch (s.kind) {
    case ColliderShape::Box:
        return {t.transformPoint(s.center), turnedExtents(t.rotation(), Vec3::scale(s.dims, a) * 0.5f)};
    case ColliderShape::Sphere: {
        // The sphere stays round under uneven scale by taking the largest factor: radius 0.5 at
        // scale (1, 2, 3) gives 1.5.
        float rad = s.dims.x * std::max({a.x, a.y, a.z});
        return {t.transformPoint(s.center), {rad, rad, rad}};
    }
    case ColliderShape::Capsule: {
        float rad = s.dims.x * std::max(a.x, a.z);
        // Keeps half - rad from going negative: a capsule shorter than its two caps becomes a
        // sphere. Upright at unit scale, radius 0.5 and height 2 give extents (0.5, 1, 0.5).
        float half = std::max(s.dims.y * a.y * 0.5f, rad);
        Vec3 axis = t.rotation() * Vec3{0, half - rad, 0};
        Vec3 e{std::fabs(axis.x) + rad, std::fabs(axis.y) + rad, std::fabs(axis.z) + rad};
        return {t.transformPoint(s.center), e};
    }
    }
    return {t.position(), {}};
}

void Collider::onEnable() { world().system<Physics>().impl().addCollider(*this); }

void Collider::onDisable() {
    if (Physics* p = world().find<Physics>())
        p->impl().removeCollider(*this);
}

// Without a record there is nothing to mark, since joining the simulation reads the fields afresh.
void Collider::changed() {
    if (record_)
        physics_detail::markChanged(*record_);
}

// A flip makes the physics attach the collider anew and forget its current pairs without sending
// exits.
void Collider::setTrigger(bool on) {
    isTrigger_ = on;
    changed();
}

void Collider::setCenter(Vec3 c) {
    center_ = c;
    changed();
}

void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    changed();
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    changed();
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    changed();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    changed();
}

// Field writes through the reflection (scene loads, copies) come before the collider joins the
// simulation, which reads them then.
void Collider::reflectCommon(Fields& f) { ENG_FIELD(f, isTrigger_); }

void BoxCollider::reflect(Fields& f) {
    reflectCommon(f);
    ENG_FIELD(f, center_);
    ENG_FIELD(f, size_);
}

void SphereCollider::reflect(Fields& f) {
    reflectCommon(f);
    ENG_FIELD(f, center_);
    ENG_FIELD(f, radius_);
}

void CapsuleCollider::reflect(Fields& f) {
    reflectCommon(f);
    ENG_FIELD(f, center_);
    ENG_FIELD(f, radius_);
    ENG_FIELD(f, height_);
}

} // namespace eng
