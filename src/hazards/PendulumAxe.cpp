/*
 * Turns the body a little each physics step and flips the turning rate on a timer. The rates are
 * fixed at start, so later changes to speedY or speedZ have no effect.
 */
#include "hazards/PendulumAxe.h"

#include "platform/core/Rotation.h"
#include "platform/scene/World.h"

void PendulumAxe::start() {
    m_Body = getComponent<eng::Rigidbody>();
    const float r = world().random().range(0.0f, 1.0f);
    m_EulerAngleVelocity = {r > 0.5f ? 100.0f : -100.0f, speedY, speedZ};
}

void PendulumAxe::fixedUpdate() {
    eng::Rigidbody* body = m_Body.get();
    // Without a body there is nothing to turn (validate reports such content).
    if (!body)
        return;
    const float dt = world().time().deltaTime();
    body->moveRotation(body->rotation() * eng::Rotation::euler(m_EulerAngleVelocity * dt));
    // With patrol off it keeps turning one way. With the default 2 s, each swing covers about 200
    // degrees about x.
    if (patrol) {
        patrolTimer += dt;
        if (patrolTimer >= PATROL_TIME) {
            body->setVelocity({0, 0, 0});
            patrolTimer = 0;
            m_EulerAngleVelocity = -m_EulerAngleVelocity;
        }
    }
}

void PendulumAxe::reflect(eng::Fields& f) {
    ENG_FIELD(f, speedX);
    ENG_FIELD(f, speedY);
    ENG_FIELD(f, speedZ);
    ENG_FIELD(f, patrol);
    ENG_FIELD(f, PATROL_TIME);
    ENG_FIELD(f, patrolTimer);
}
