#pragma once

#include "platform/core/Vec2.h"
#include "platform/scene/Behaviour.h"

namespace eng {

class Rigidbody2D;

/// Base of the 2D colliders (Box2D fixtures). Without a Rigidbody2D above it a collider is static.
/// A trigger is a sensor: it reports onTriggerEnter2D/Exit2D and does not collide.
class Collider2D : public Behaviour {
public:
    bool isTrigger = false;
    /// Centre relative to the object, in its local x-y units.
    Vec2 offset{};

    /// The nearest simulated Rigidbody2D on this object or above it.
    Rigidbody2D* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

protected:
    void reflectCommon(Fields& f);
};

class BoxCollider2D final : public Collider2D {
public:
    ENG_COMPONENT(BoxCollider2D)
    Vec2 size{1, 1};
    void reflect(Fields& f) override;
};

class CircleCollider2D final : public Collider2D {
public:
    ENG_COMPONENT(CircleCollider2D)
    float radius = 0.5f;
    void reflect(Fields& f) override;
};

} // namespace eng
