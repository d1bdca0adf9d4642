#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"

namespace eng {

Transform& Component::transform() const { return owner_->transform(); }

void Transform::touch() { ++changeCount_; }

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(Rotation r) {
    localRotation_ = r.normalized();
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Vec3 Transform::position() const {
    if (!parent_)
        return localPosition_;
    return parent_->transformPoint(localPosition_);
}

Rotation Transform::rotation() const {
    if (!parent_)
        return localRotation_;
    return parent_->rotation() * localRotation_;
}

Vec3 Transform::lossyScale() const {
    if (!parent_)
        return localScale_;
    return Vec3::scale(parent_->lossyScale(), localScale_);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 l = rotation().inverse() * (world - position());
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(l.x, s.x), div(l.y, s.y), div(l.z, s.z)};
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

void Transform::setRotation(Rotation r) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * r).normalized() : r.normalized();
    touch();
}

void Transform::setPositionAndRotation(Vec3 p, Rotation r) {
    setPosition(p);
    setRotation(r);
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float deg) {
    Rotation q = Rotation::angleAxis(deg, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 worldTarget, Vec3 up) { setRotation(Rotation::lookRotation(worldTarget - position(), up)); }

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other)
            return true;
    return false;
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return true;
    if (parent && parent->isChildOf(*this))
        return false;
    Vec3 p = position();
    Rotation r = rotation();
    Vec3 s = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    bool wasActive = gameObject().activeInHierarchy();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)};
    }
    touch();
    gameObject().hierarchyActiveChanged(wasActive);
    return true;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name)
            return c;
    return nullptr;
}

int Transform::siblingIndex() const {
    if (!parent_)
        return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::reflect(Fields& f) {
    f.field("position", localPosition_);
    f.field("rotation", localRotation_);
    f.field("scale", localScale_);
}

} // namespace eng
