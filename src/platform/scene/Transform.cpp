#include "platform/scene/Transform.h"

#include <algorithm>
#include <array>

#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace eng {

Transform& Component::transform() const { return owner_->transform(); }

void Transform::touch() {
    ++changeCount_;
    invalidate();
}

void Transform::invalidate() {
    if (worldStale_)
        return; // everything below is stale already
    worldStale_ = true;
    if (children_.empty())
        return;
    // Kept between calls: marking a wide subtree allocates only the first time.
    thread_local std::vector<Transform*> pending;
    pending.assign(children_.begin(), children_.end());
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        if (t->worldStale_)
            continue;
        t->worldStale_ = true;
        pending.insert(pending.end(), t->children_.begin(), t->children_.end());
    }
}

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
    world().hierarchyChanged(*this);
}

// Each level composes exactly as parent.transformPoint(local) and parent.rotation() * local did, in
// the same order, so results are bit for bit those of a walk up through the parents. Only the
// stale part of the chain is composed, on top of the nearest kept placement above it.
const Transform::Placement& Transform::placement() const {
    if (!worldStale_)
        return world_;
    constexpr size_t kOnStack = 32;
    std::array<const Transform*, kOnStack> near;
    std::vector<const Transform*> far; // only for long stale chains
    size_t n = 0;
    const Transform* p = this;
    for (; p && p->worldStale_; p = p->parent_, ++n) {
        if (n < kOnStack)
            near[n] = p;
        else
            far.push_back(p);
    }
    const Placement* above = p ? &p->world_ : nullptr;
    auto compose = [&above](const Transform& t) {
        if (!above) {
            t.world_ = {t.localPosition_, t.localRotation_, t.localScale_};
        } else {
            const Placement& w = *above;
            t.world_.position = w.position + w.rotation * Vec3::scale(w.scale, t.localPosition_);
            t.world_.rotation = w.rotation * t.localRotation_;
            t.world_.scale = Vec3::scale(w.scale, t.localScale_);
        }
        t.worldStale_ = false;
        above = &t.world_;
    };
    for (size_t i = n; i-- > kOnStack;)
        compose(*far[i - kOnStack]);
    for (size_t i = std::min(n, kOnStack); i-- > 0;)
        compose(*near[i]);
    return world_;
}

Vec3 Transform::position() const { return parent_ ? placement().position : localPosition_; }

Rotation Transform::rotation() const { return parent_ ? placement().rotation : localRotation_; }

Vec3 Transform::lossyScale() const { return parent_ ? placement().scale : localScale_; }

Vec3 Transform::transformPoint(Vec3 local) const {
    const Placement& w = placement();
    return w.position + w.rotation * Vec3::scale(w.scale, local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Placement& w = placement();
    Vec3 s = w.scale;
    Vec3 l = w.rotation.inverse() * (world - w.position);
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
    // As setPosition then setRotation (neither reads what the other writes), with one touch.
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
        localRotation_ = (parent_->rotation().inverse() * r).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = r.normalized();
    }
    touch();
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
    // Without children, only this transform itself is in its subtree: no walk up the new chain.
    if (parent && (parent == this || (!children_.empty() && parent->isChildOf(*this))))
        return false;
    // Only a kept world placement needs the old one (a walk up the whole chain).
    Placement before = worldPositionStays ? placement() : Placement{};
    // Before the move: the subtree's kept placements were composed under the old parent.
    invalidate();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    bool wasActive = gameObject().activeInHierarchy();
    parent_ = parent;
    ++world().activityEpoch_; // before anything below asks
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(before.position);
        setRotation(before.rotation);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        const Vec3& s = before.scale;
        localScale_ = {div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)};
    }
    ++world().activityEpoch_;
    touch();
    world().hierarchyChanged(*this);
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

void Transform::setSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& sib = parent_->children_;
    const auto at = std::find(sib.begin(), sib.end(), this);
    const int from = static_cast<int>(at - sib.begin());
    const int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == to)
        return;
    // Only the order changes: no placement, scale or activity, so nothing else is told.
    sib.erase(at);
    sib.insert(sib.begin() + to, this);
}

void Transform::reflect(Fields& f) {
    f.field("position", localPosition_);
    f.field("rotation", localRotation_);
    f.field("scale", localScale_);
    // Loads and copies write the fields directly.
    invalidate();
}

} // namespace eng
