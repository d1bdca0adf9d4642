/*
 * FireProjectile stores target, launcher and damage, update moves the shot each frame, and a
 * collision passes the stored values to strikeOnContact. Target and launcher are held by handle,
 * since either may disappear during the flight.
 */
#include "hazards/TrackingProjectile.h"

#include "platform/scene/World.h"

void TrackingProjectile::FireProjectile(eng::GameObject* launcher, eng::GameObject* target, int damage, float) {
    if (!target || !eng::World::live(*target))
        return;
    m_target = target;
    // Gives the shot a destination even if the target is lost before the first update.
    m_lastKnownPosition = target->transform().position();
    m_launcher = launcher;
    m_damage = damage;
}

void TrackingProjectile::update() {
    eng::GameObject* target = m_target.get();
    if (target && eng::World::live(*target))
        m_lastKnownPosition = target->transform().position();
    else if ((transform().position() - m_lastKnownPosition).sqrLength() < 1e-10f)
        world().destroy(&gameObject());
    // moveTowards does not overshoot, so the shot can come to rest on the point and meet the
    // distance test above.
    transform().setPosition(eng::Vec3::moveTowards(transform().position(), m_lastKnownPosition, speed * world().time().deltaTime()));
}

void TrackingProjectile::onCollisionEnter(const eng::Collision& c) {
    strikeOnContact(c, m_target.get(), m_launcher.get(), m_damage);
}
