/*
 * Draws a heading at start and again when it expires, and between draws moves the transform by the
 * stored velocity times the frame time.
 */
#include "hazards/AIRandom.h"

#include "hazards/EnemyRandom.h"
#include "platform/scene/World.h"

void AIRandom::start() {
    latestDirectionChangeTime = 0;
    calcuateNewMovementVector();
}

void AIRandom::calcuateNewMovementVector() {
    auto& rng = EnemyRandom::of(world());
    const float a = rng.range(-1.0f, 1.0f);
    const float b = rng.range(-1.0f, 1.0f);
    movementDirection = eng::Vec3{a, 0, b}.normalized();
    // Speed is baked in here, so a changed characterVelocity counts from the next draw: heading
    // (0.6, 0, -0.8) at 2 gives (1.2, 0, -1.6).
    movementPerSecond = movementDirection * characterVelocity;
}

void AIRandom::update() {
    const float now = world().time().time();
    if (now - latestDirectionChangeTime > directionChangeTime) {
        latestDirectionChangeTime = now;
        calcuateNewMovementVector();
    }
    const float dt = world().time().deltaTime();
    const eng::Vec3 p = transform().position();
    transform().setPosition({p.x + movementPerSecond.x * dt, 0, p.z + movementPerSecond.z * dt});
}
