#pragma once

#include "platform/scene/ObjectId.h"

namespace eng {

class World;

/// Base of everything a World owns and a Handle can name: game objects and components.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    ObjectId id() const { return id_; }
    /// The world that owns this object; valid for the object's whole life.
    World& world() const { return *world_; }

private:
    friend class World;
    friend class ComponentIndex;
    ObjectId id_;
    World* world_ = nullptr;
    bool dead_ = false; // freed at the end of this frame's flush
};

} // namespace eng
