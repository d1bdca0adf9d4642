#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Object.h"

namespace eng {

class Fields;
class GameObject;
class Transform;
class Behaviour;
class Collider;
struct Collision;

/// The frame passes a behaviour takes part in (bits of Component::framePasses).
enum FramePass : unsigned { kFixedUpdatePass = 1, kUpdatePass = 2, kLateUpdatePass = 4, kAllPasses = 7 };

/// The passes whose callback T (or a class between it and Behaviour) overrides; the others would
/// only call Behaviour's empty one.
template <class T> constexpr unsigned framePassesOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        using Empty = void (Behaviour::*)();
        return (std::is_same_v<decltype(&T::fixedUpdate), Empty> ? 0u : unsigned{kFixedUpdatePass}) |
               (std::is_same_v<decltype(&T::update), Empty> ? 0u : unsigned{kUpdatePass}) |
               (std::is_same_v<decltype(&T::lateUpdate), Empty> ? 0u : unsigned{kLateUpdatePass});
    }
}

/// The contact and trigger callbacks a behaviour takes (bits of Component::contactCallbacks).
enum ContactCallback : unsigned {
    kCollisionEnter = 1,
    kCollisionStay = 2,
    kCollisionExit = 4,
    kTriggerEnter = 8,
    kTriggerStay = 16,
    kTriggerExit = 32,
    kAllContactCallbacks = 63
};

/// The contact and trigger callbacks T (or a class between it and Behaviour) overrides: the
/// physics need not deliver the others, which would only call Behaviour's empty ones.
template <class T> constexpr unsigned contactCallbacksOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        using Contact = void (Behaviour::*)(const Collision&);
        using Trigger = void (Behaviour::*)(Collider&);
        return (std::is_same_v<decltype(&T::onCollisionEnter), Contact> ? 0u : unsigned{kCollisionEnter}) |
               (std::is_same_v<decltype(&T::onCollisionStay), Contact> ? 0u : unsigned{kCollisionStay}) |
               (std::is_same_v<decltype(&T::onCollisionExit), Contact> ? 0u : unsigned{kCollisionExit}) |
               (std::is_same_v<decltype(&T::onTriggerEnter), Trigger> ? 0u : unsigned{kTriggerEnter}) |
               (std::is_same_v<decltype(&T::onTriggerStay), Trigger> ? 0u : unsigned{kTriggerStay}) |
               (std::is_same_v<decltype(&T::onTriggerExit), Trigger> ? 0u : unsigned{kTriggerExit});
    }
}

/// Declares a component type's registry name and its default-constructed copy. Put it in the
/// public section of every concrete component.
#define ENG_COMPONENT(Class)                                                                          \
    static constexpr std::string_view kTypeName = #Class;                                             \
    std::string_view typeName() const override { return kTypeName; }                                  \
    std::unique_ptr<::eng::Component> createEmpty() const override { return std::make_unique<Class>(); } \
    std::size_t classSlot() const override {                                                          \
        static const std::size_t slot = ::eng::Component::takeClassSlot();                            \
        return slot;                                                                                  \
    }                                                                                                 \
    unsigned framePasses() const override { return ::eng::framePassesOf<Class>(); }                   \
    unsigned contactCallbacks() const override { return ::eng::contactCallbacksOf<Class>(); }

/// Something attached to a game object. The object owns it; code refers to it through Handle.
class Component : public Object {
public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    /// The name scene files and the registry use.
    virtual std::string_view typeName() const = 0;
    /// A fresh instance of the same type with its default field values.
    virtual std::unique_ptr<Component> createEmpty() const = 0;
    /// Declares the fields (in order) and the operations of this component.
    virtual void reflect(Fields&) {}

    /// Sibling component lookups, as on the owning object.
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    bool isBehaviour() const { return isBehaviour_; }

    /// A small number for this object's concrete class, given out on the class's first use, so
    /// type tests can remember their answer per class (see componentCast).
    virtual std::size_t classSlot() const = 0;
    /// FramePass bits: the frame passes that call this component (every pass for a behaviour
    /// not declared with ENG_COMPONENT).
    virtual unsigned framePasses() const { return isBehaviour_ ? unsigned{kAllPasses} : 0u; }
    /// ContactCallback bits: the contact and trigger callbacks this component takes (all of them
    /// for a behaviour not declared with ENG_COMPONENT).
    virtual unsigned contactCallbacks() const { return isBehaviour_ ? unsigned{kAllContactCallbacks} : 0u; }
    static std::size_t takeClassSlot();

protected:
    bool isBehaviour_ = false;

private:
    friend class World;
    friend class GameObject;
    friend class ComponentIndex;
    GameObject* owner_ = nullptr;
    uint64_t attachOrder_ = 0; // the World's count of attachments when this one was attached
};

/// dynamic_cast<T*>(c) for a component, remembered per concrete class: a failed dynamic_cast
/// compares type names with strcmp, and the scene-wide lookups ask it of every component of
/// every object each frame. The first answer for a class holds for all its objects, pointer
/// offset included, since a class's layout is fixed.
template <class T> T* componentCast(Component* c) {
    constexpr std::ptrdiff_t kUnknown = PTRDIFF_MAX, kNot = PTRDIFF_MIN;
    // Per thread: worlds may run on several (tests do).
    thread_local std::vector<std::ptrdiff_t> offsets;
    const std::size_t slot = c->classSlot();
    if (slot >= offsets.size())
        offsets.resize(slot + 1, kUnknown);
    std::ptrdiff_t& offset = offsets[slot];
    if (offset == kUnknown) {
        T* t = dynamic_cast<T*>(c);
        offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNot;
    }
    return offset == kNot ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

} // namespace eng
