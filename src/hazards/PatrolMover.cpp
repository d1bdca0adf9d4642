#include "hazards/PatrolMover.h"

#include "platform/physics/ForceMode.h"
#include "platform/scene/World.h"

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
