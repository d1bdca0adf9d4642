#pragma once

#include "hazards/BaseProjectile.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Handle.h"

/// A homing shot: flies towards its target's position of the moment; when the target is gone it
/// goes on to where it last saw it and vanishes there. Contacts as NormalProjectile.
class TrackingProjectile final : public BaseProjectile {
public:
    ENG_COMPONENT(TrackingProjectile)

    eng::Handle<eng::GameObject> m_target;
    eng::Handle<eng::GameObject> m_launcher;
    int m_damage = 0;
    eng::Vec3 m_lastKnownPosition{};

    void FireProjectile(eng::GameObject* launcher, eng::GameObject* target, int damage, float attackSpeed) override;
    void update() override;
    void onCollisionEnter(const eng::Collision& c) override;
};
