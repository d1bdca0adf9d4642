#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace eng {

/// A scene object: name, tag, active switch, a Transform and components, owned by its World.
/// Create through World::createObject or World::instantiate.
class GameObject final : public Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its parents; a template's objects are never active.
    bool activeInHierarchy() const;
    /// Runs awake/onEnable or onDisable on the subtree at once; deactivation stops its routines.
    void setActive(bool on);

    /// Marked for destruction at the end of this frame (still usable until then).
    bool destroyPending() const { return destroyPending_; }
    /// Part of a template (blueprint) rather than the running scene.
    bool isTemplate() const { return isTemplate_; }
    bool survivesLoads() const { return survivesLoads_; }

    Transform& transform() const { return *transform_; }

    /// Adds a component; on an active object its awake/onEnable run before this returns.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    /// Adds a type-erased component (the data layer's factories use this).
    Component& addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()))
                out.push_back(t);
        return out;
    }
    /// This object first, then descendants depth first; inactive ones only if asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        walkInChildren(includeInactive, [&found](const GameObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        walkInChildren(includeInactive, [&out](const GameObject& o) {
            for (auto& c : o.components_)
                if (auto* t = componentCast<T>(c.get()))
                    out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object first, then its parents.
    template <class T> T* getComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>())
                return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Changes whenever a component is added to or removed from this object.
    uint64_t componentRevision() const { return componentRevision_; }

    /// This object and its descendants: parents before children, siblings in order.
    std::vector<GameObject*> subtree() const;
    /// Visits the same objects in the same order; a visit returning false skips that object's
    /// descendants. No recursion: hierarchies may be far deeper than the call stack. The tree
    /// must not change during the walk (collect with subtree() first to change it).
    template <class F> void walkSubtree(F&& visit) const;

private:
    friend class World;
    friend class Transform;
    friend class ComponentIndex;
    /// Runs activation callbacks when a reparent changed whether this subtree is active.
    void hierarchyActiveChanged(bool wasActive);
    /// walkSubtree over the objects the InChildren lookups see; `visit` returning false ends it.
    template <class F> void walkInChildren(bool includeInactive, F&& visit) const;
    /// subtree() into `out` (cleared first), with `stack` as the walk's scratch: kept by the
    /// caller, neither allocates once it has grown to the tree's size.
    void collectSubtree(std::vector<GameObject*>& out, std::vector<const Transform*>& stack) const;
    Component& attach(std::unique_ptr<Component> c);

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool isTemplate_ = false;
    bool survivesLoads_ = false;
    bool inBuild_ = false;
    bool onTagList_ = false; // in the World's list of objects that were ever given a tag
    // activeInHierarchy's last answer and the World's activity epoch it was found at: walks over
    // many objects ask it of each, and it changes only when some object's activity or parent does.
    mutable bool activeKept_ = false;
    mutable uint64_t activeKeptAt_ = ~uint64_t{0};
    uint64_t creationOrder_ = 0;
    uint64_t componentRevision_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class F> void GameObject::walkSubtree(F&& visit) const {
    if (!visit(static_cast<const GameObject&>(*this)) || transform_->children().empty())
        return;
    std::vector<const Transform*> stack;
    auto pushChildren = [&stack](const Transform& t) {
        const auto& ch = t.children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
            ENG_ASSERT((*it)->parent() == &t, "a child's parent link disagrees with its parent's child list");
            stack.push_back(*it);
        }
    };
    pushChildren(*transform_);
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        if (visit(static_cast<const GameObject&>(t->gameObject())))
            pushChildren(*t);
    }
}

template <class F> void GameObject::walkInChildren(bool includeInactive, F&& visit) const {
    // Below an active object, a child is active exactly when it is active itself; a template's
    // objects are never active and are all seen.
    if (!includeInactive && !isTemplate_ && !activeInHierarchy())
        return;
    bool going = true;
    walkSubtree([&](const GameObject& o) {
        if (!going || (!includeInactive && !o.isTemplate_ && !o.activeSelf_))
            return false;
        going = visit(o);
        return going;
    });
}

template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool inc) const { return owner_->getComponentInChildren<T>(inc); }
template <class T> T* Component::getComponentInParent() const { return owner_->getComponentInParent<T>(); }
template <class T> std::vector<T*> Component::getComponents() const { return owner_->getComponents<T>(); }
template <class T> std::vector<T*> Component::getComponentsInChildren(bool inc) const {
    return owner_->getComponentsInChildren<T>(inc);
}

} // namespace eng
