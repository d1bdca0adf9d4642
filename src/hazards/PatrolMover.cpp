#include "hazards/PatrolMover.h"

#include "platform/physics/ForceMode.h"
#include "platform/scene/World.h"

float PatrolMover::reach(float mass, float physicsStep) const {
    if (!(mass > 0))
        return 0;
    // Each frame's push of force x frame delta acts for one physics step: a second of it changes
    // the speed by PATROL_FORCE x physicsStep / mass.
    const float acceleration = PATROL_FORCE * physicsStep / mass;
    return 0.5f * acceleration * PATROL_TIME * PATROL_TIME;
}

void PatrolMover::start() {
    body_ = getComponent<eng::Rigidbody>();
    direction = axis() * (firstDraw() > 0.5f ? 1.0f : -1.0f);
}

void PatrolMover::update() {
    eng::Rigidbody* body = body_.get();
    // Without a body there is nothing to push (validate reports such content).
    if (!patrol || !body)
        return;
    const float dt = world().time().deltaTime();
    patrolTimer += dt;
    // One reversal however long the frame was; the excess is dropped.
    if (patrolTimer >= PATROL_TIME) {
        body->setVelocity({0, 0, 0});
        patrolTimer = 0;
        direction = -direction;
    }
    body->addForce(direction * PATROL_FORCE * dt, eng::ForceMode::Force);
}
