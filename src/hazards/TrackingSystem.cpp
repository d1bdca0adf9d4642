/*
 * Caches the target position last seen and the aim computed from it, and turns by one
 * speed-limited step towards that aim in each update. start takes the object tagged Player as
 * target; a later SetTarget or a direct write to m_target replaces it.
 */
#include "hazards/TrackingSystem.h"

#include "platform/scene/World.h"

// No valid rotation has four zero components, so that value can mark a missing aim.
bool TrackingSystem::hasAim() const { return !(m_lookAtRotation == eng::Rotation{0, 0, 0, 0}); }

void TrackingSystem::start() {
    player = world().findWithTag("Player");
    m_target = player;
}

void TrackingSystem::update() {
    eng::GameObject* target = m_target.get();
    if (!target || !eng::World::live(*target))
        return;
    const eng::Vec3 at = target->transform().position();
    if ((at - m_lastKnownPosition).sqrLength() >= 1e-10f) {
        m_lastKnownPosition = at;
        // A target on the turret's own position gives no direction: keep the last aim.
        const eng::Vec3 to = at - transform().position();
        if (to.sqrLength() >= 1e-10f)
            m_lookAtRotation = eng::Rotation::lookRotation(to);
    }
    if (!hasAim())
        return;
    const eng::Rotation now = transform().rotation();
    // A dot product this close to 1 means the rotations practically coincide, so the transform is
    // left alone.
    if (eng::Rotation::dot(now, m_lookAtRotation) <= 0.999999f)
        transform().setRotation(eng::Rotation::rotateTowards(now, m_lookAtRotation, speed * world().time().deltaTime()));
}

void TrackingSystem::reflect(eng::Fields& f) { ENG_FIELD(f, speed); }
