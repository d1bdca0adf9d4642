#pragma once

#include <vector>

#include "platform/core/Vec3.h"
#include "platform/scene/Handle.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point;
    /// Points from the other collider towards the receiving one.
    Vec3 normal;
    float separation = 0;
};

/// What a contact callback receives: the other side of the pair. Valid for the callback only.
struct Collision {
    Collider* collider = nullptr;     ///< the other collider
    Rigidbody* rigidbody = nullptr;   ///< the other collider's body, or nullptr for a static one
    GameObject* gameObject = nullptr; ///< the other body's object when it has a body, else the collider's
    std::vector<ContactPoint> contacts;
    /// Velocity of the other side relative to the receiver, at the step's start.
    Vec3 relativeVelocity;
};

} // namespace eng
