/*
 * Casts a ray from the launcher each frame, draws the line as far as it gets, and damages the
 * target when the ray meets it first. FireProjectile only stores who shoots whom and how often;
 * update does the work. Until a live launcher is stored, update just counts time.
 */
#include "hazards/BeamProjectile.h"

#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/World.h"

void BeamProjectile::FireProjectile(eng::GameObject* launcher, eng::GameObject* target, int damage, float attackSpeed) {
    if (!launcher || !eng::World::live(*launcher))
        return;
    m_launcher = launcher;
    m_target = target;
    m_damage = damage;
    m_attackSpeed = attackSpeed;
    m_attackTimer = 0;
}

void BeamProjectile::update() {
    // Runs on while something blocks the beam: with m_attackSpeed 2, a target hidden for 3 seconds
    // is hit the moment the ray finds it again.
    m_attackTimer += world().time().deltaTime();
    eng::GameObject* launcher = m_launcher.get();
    if (!launcher || !eng::World::live(*launcher))
        return;
    const eng::Vec3 from = launcher->transform().position();
    const eng::Vec3 dir = launcher->transform().forward();
    auto hit = world().system<eng::Physics>().raycast(from, dir, beamLength);
    if (auto* line = getComponent<eng::LineRenderer>()) {
        // The line stops at what the ray meets: a beam is not drawn through a solid object.
        line->setPositionCount(2);
        line->setPosition(0, from);
        line->setPosition(1, from + dir * (hit ? hit->distance : beamLength));
    }
    if (!hit || !hit->gameObject)
        return;
    eng::GameObject* target = m_target.get();
    // hit->gameObject is not null here, so equality also rules out a null target before the
    // dereference.
    if (hit->gameObject == target && m_attackTimer >= m_attackSpeed) {
        damageTarget(*target, launcher, m_damage);
        m_attackTimer = 0;
    }
}

void BeamProjectile::reflect(eng::Fields& f) {
    BaseProjectile::reflect(f);
    ENG_FIELD(f, beamLength);
}
