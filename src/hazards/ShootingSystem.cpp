/*
 * Each frame update checks the target and its angle, then either runs the volley timer or switches
 * the beam. SpawnProjectiles records the shots it makes in m_lastProjectiles, and beam mode takes
 * its state from that list: empty means a beam may start, filled means it stays until the target
 * leaves the view or is gone.
 */
#include "hazards/ShootingSystem.h"

#include "hazards/BaseProjectile.h"
#include "platform/scene/World.h"

void ShootingSystem::start() {
    player = world().findWithTag("Player");
    // Replaces any target set before the first frame.
    m_target = player;
}

float ShootingSystem::angleToTarget(const eng::GameObject& target) const {
    const eng::Vec3 to = target.transform().position() - transform().position();
    // Too short a vector gives no direction to look along; the target then counts as straight
    // ahead.
    if (to.sqrLength() < 1e-10f)
        return 0;
    return eng::Rotation::angle(transform().rotation(), eng::Rotation::lookRotation(to));
}

void ShootingSystem::update() {
    eng::GameObject* target = m_target.get();
    if (!target || !eng::World::live(*target)) {
        if (beam)
            RemoveLastProjectiles();
        return;
    }
    const float angle = angleToTarget(*target);
    if (!beam) {
        // Runs on while the target is out of view, so a volley that is due fires as soon as the
        // angle allows. It stands still while there is no live target.
        m_fireTimer += world().time().deltaTime();
        if (m_fireTimer >= fireRate && angle < fieldOfView) {
            SpawnProjectiles();
            m_fireTimer = 0;
        }
    } else if (m_lastProjectiles.empty()) {
        if (angle < fieldOfView)
            SpawnProjectiles();
    } else if (angle > fieldOfView) {
        // An angle of exactly fieldOfView neither starts a beam nor ends one.
        RemoveLastProjectiles();
    }
}

void ShootingSystem::SpawnProjectiles() {
    const eng::GameObject* tpl = projectile.root.get();
    if (!tpl)
        return;
    // Forgets the previous volley without destroying it: those shots fly on by themselves.
    m_lastProjectiles.clear();
    for (size_t i = 0; i < projectileSpawns.size(); ++i) {
        eng::GameObject* spawn = projectileSpawns[i].get();
        if (!spawn || !eng::World::live(*spawn))
            continue;
        // Unrotated: the shots take their direction from FireProjectile or from the spawn point.
        eng::GameObject& shot = world().instantiate(*tpl, spawn->transform().position(), eng::Rotation::identity());
        if (auto* p = shot.getComponent<BaseProjectile>())
            p->FireProjectile(spawn, m_target.get(), damage, fireRate);
        // Recorded even when the shot has no BaseProjectile, so RemoveLastProjectiles can still
        // take it away.
        m_lastProjectiles.emplace_back(&shot);
    }
}

void ShootingSystem::RemoveLastProjectiles() {
    for (const auto& h : m_lastProjectiles)
        if (eng::GameObject* o = h.get())
            world().destroy(o);
    m_lastProjectiles.clear();
}

void ShootingSystem::onDestroy() {
    // A beam drawn from a muzzle that is gone would hang frozen in the world; timed shots fly on.
    if (beam)
        RemoveLastProjectiles();
}

void ShootingSystem::reflect(eng::Fields& f) {
    ENG_FIELD(f, fireRate);
    ENG_FIELD(f, damage);
    ENG_FIELD(f, fieldOfView);
    ENG_FIELD(f, beam);
    ENG_FIELD(f, projectile);
    ENG_FIELD(f, projectileSpawns);
}
