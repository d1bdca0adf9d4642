#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {
class GameObject;
struct Collision;
}

/// A shot a ShootingSystem creates from a template and fires once, right after creation. Damage
/// reaches the target only as a DAMAGED message on its MessageHandler.
class BaseProjectile : public eng::Behaviour {
public:
    /// Units per second.
    float speed = 5;

    virtual void FireProjectile(eng::GameObject* launcher, eng::GameObject* target, int damage, float attackSpeed) = 0;

    void reflect(eng::Fields& f) override;

protected:
    /// Gives `target` a DAMAGED message of `damage` from `launcher`, if it carries a handler.
    static void damageTarget(eng::GameObject& target, eng::GameObject* launcher, int damage);
    /// The contact rule of the flying shots: `target` touched is damaged, and the shot dies at its
    /// first contact with anything but another projectile.
    void strikeOnContact(const eng::Collision& c, eng::GameObject* target, eng::GameObject* launcher, int damage);
};
