/*
 * Fixes the flight direction once, when fired, then moves along it every frame; a target that
 * moves afterwards is not followed.
 */
#include "hazards/NormalProjectile.h"

#include "platform/scene/World.h"

void NormalProjectile::FireProjectile(eng::GameObject* launcher, eng::GameObject* target, int damage, float) {
    if (!launcher || !target || !eng::World::live(*launcher) || !eng::World::live(*target))
        return;
    m_direction = (target->transform().position() - launcher->transform().position()).normalized();
    m_launcher = launcher;
    m_target = target;
    m_damage = damage;
    // Set only after both objects have passed the check; until then update leaves the shot in
    // place and no removal is scheduled.
    m_fired = true;
    world().destroy(&gameObject(), LIFETIME);
}

void NormalProjectile::update() {
    if (m_fired)
        transform().translate(m_direction * speed * world().time().deltaTime());
}

void NormalProjectile::onCollisionEnter(const eng::Collision& c) {
    strikeOnContact(c, m_target.get(), m_launcher.get(), m_damage);
}
