#pragma once

#include "hazards/BaseProjectile.h"
#include "platform/scene/Handle.h"

/// A beam: a line from its launcher along the launcher's facing, up to beamLength long and ending
/// at the first thing it meets, that damages
/// its target every m_attackSpeed seconds while a ray along it meets the target first. It lives
/// until its shooter removes it (also when the shooter itself goes).
class BeamProjectile final : public BaseProjectile {
public:
    ENG_COMPONENT(BeamProjectile)

    float beamLength = 10;
    eng::Handle<eng::GameObject> m_launcher;
    eng::Handle<eng::GameObject> m_target;
    int m_damage = 0;
    float m_attackSpeed = 0;
    float m_attackTimer = 0;

    void FireProjectile(eng::GameObject* launcher, eng::GameObject* target, int damage, float attackSpeed) override;
    void update() override;
    void reflect(eng::Fields& f) override;
};
