#pragma once

#include "platform/core/Vec3.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    /// The body's object when the collider has a body, else the collider's.
    GameObject* gameObject = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

} // namespace eng
