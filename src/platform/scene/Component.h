#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace eng {

class Fields;
class GameObject;
class Transform;

/// Declares a component type's registry name and its default-constructed copy. Put it in the
/// public section of every concrete component.
#define ENG_COMPONENT(Class)                                                                          \
    static constexpr std::string_view kTypeName = #Class;                                             \
    std::string_view typeName() const override { return kTypeName; }                                  \
    std::unique_ptr<::eng::Component> createEmpty() const override { return std::make_unique<Class>(); }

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

protected:
    bool isBehaviour_ = false;

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

} // namespace eng
