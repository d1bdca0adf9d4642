#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Rotation.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

namespace eng {

/// Placement of a game object relative to its parent; every object has exactly one. The world
/// placement is composed from the root down (a loop: parent chains may be far deeper than the call
/// stack) and kept until this transform or one above it changes: a change marks the subtree stale,
/// and a stale transform always has only stale transforms below it.
class Transform final : public Component {
public:
    ENG_COMPONENT(Transform)

    Vec3 localPosition() const { return localPosition_; }
    Rotation localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Rotation r);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Rotation::euler(deg)); }

    Vec3 position() const;
    Rotation rotation() const;
    /// Scale in world space, ignoring shear from rotated parents.
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Rotation r);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Rotation::euler(deg)); }
    void setPositionAndRotation(Vec3 p, Rotation r);

    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
    /// Moves by a world-space offset.
    void translate(Vec3 worldOffset) { setPosition(position() + worldOffset); }
    /// Rotates by Euler degrees about the object's own axes.
    void rotate(Vec3 eulerDeg) { setLocalRotation(localRotation_ * Rotation::euler(eulerDeg)); }
    /// Rotates about a world axis through a world point.
    void rotateAround(Vec3 point, Vec3 axis, float deg);
    void lookAt(Vec3 worldTarget, Vec3 up = Vec3::up());

    Transform* parent() const { return parent_; }
    /// Reparents; worldPositionStays keeps the world placement, else the local one.
    /// A parent inside this object's own subtree is refused (returns false).
    bool setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    size_t childCount() const { return children_.size(); }
    /// Child by index in sibling order; nullptr when out of range.
    Transform* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    /// First direct child with that name.
    Transform* find(std::string_view name) const;
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    /// Moves this transform to `index` among its siblings (clamped to the last place); sibling order
    /// is drawing order in a canvas. No effect without a parent.
    void setSiblingIndex(int index);

    /// Bumped by every placement change made through this transform or its parents' reparenting;
    /// physics compares it to notice code-driven moves.
    uint64_t changeCount() const { return changeCount_; }

    void reflect(Fields& f) override;

private:
    friend class World;
    friend class GameObject;
    friend class TreeCopier;
    /// World placement: position, rotation and lossy scale, composed from the root down.
    struct Placement {
        Vec3 position;
        Rotation rotation;
        Vec3 scale;
    };
    const Placement& placement() const;
    void touch();
    /// Marks this transform's kept world placement and its whole subtree's stale.
    void invalidate();
    Vec3 localPosition_{};
    Rotation localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t changeCount_ = 0;
    mutable Placement world_{};
    mutable bool worldStale_ = true;
};

} // namespace eng
