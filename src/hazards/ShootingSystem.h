#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// Fires projectiles from its spawn points at its target while the target lies within
/// fieldOfView degrees of its facing: a volley every fireRate seconds, or in beam mode one lasting
/// beam per spawn point that goes out when the target leaves the view or is gone. Its live beams
/// go with it. Without TurretAi the target is the ball.
class ShootingSystem final : public eng::Behaviour {
public:
    ENG_COMPONENT(ShootingSystem)

    float fireRate = 0;
    int damage = 0;
    float fieldOfView = 0;
    bool beam = false;
    /// Carries a BaseProjectile; a template without one is still created, but nothing fires it.
    eng::TemplateRef projectile;
    std::vector<eng::Handle<eng::GameObject>> projectileSpawns;
    std::vector<eng::Handle<eng::GameObject>> m_lastProjectiles;
    float m_fireTimer = 0;
    eng::Handle<eng::GameObject> m_target;
    /// The ball's object, found on the first frame.
    eng::Handle<eng::GameObject> player;

    void SetTarget(eng::GameObject* target) { m_target = target; }
    void SpawnProjectiles();
    void RemoveLastProjectiles();
    /// Degrees between the facing and the direction to the target; 0 for a target on the
    /// turret's own position.
    float angleToTarget(const eng::GameObject& target) const;

    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(eng::Fields& f) override;
};
