#pragma once

#include "hazards/BaseProjectile.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Handle.h"

/// A straight shot: flies from where it was fired along the line launcher → target, damages only
/// its target, and dies at its first contact with anything but another projectile, or 10 s
/// after firing.
class NormalProjectile final : public BaseProjectile {
public:
    ENG_COMPONENT(NormalProjectile)

    static constexpr float LIFETIME = 10;

    eng::Vec3 m_direction{};
    bool m_fired = false;
    eng::Handle<eng::GameObject> m_launcher;
    eng::Handle<eng::GameObject> m_target;
    int m_damage = 0;

    /// Launcher and target at one point give a zero direction: the shot stays put.
    void FireProjectile(eng::GameObject* launcher, eng::GameObject* target, int damage, float attackSpeed) override;
    void update() override;
    void onCollisionEnter(const eng::Collision& c) override;
};
