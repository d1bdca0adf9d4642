#pragma once

#include <type_traits>

#include "platform/scene/Object.h"

namespace eng {

Object* resolveObject(const World* world, ObjectId id);

/// A reference to a game object or component that reads as none once its target has been
/// destroyed (at the end of the frame it was destroyed in). Cheap to copy; check on every use.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) {
        if (p) {
            world_ = &p->world();
            id_ = p->id();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : world_(o.worldPtr()), id_(o.id()) {}

    /// The target, or nullptr when none or destroyed.
    T* get() const {
        if (!id_)
            return nullptr;
        Object* o = resolveObject(world_, id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Whether this names the same target as another (also after both died).
    bool operator==(const Handle& o) const { return id_ == o.id_ && world_ == o.world_; }
    bool operator==(const T* p) const { return get() == p; }

    ObjectId id() const { return id_; }
    World* worldPtr() const { return world_; }
    void reset() { *this = Handle{}; }

private:
    World* world_ = nullptr;
    ObjectId id_;
};

} // namespace eng
