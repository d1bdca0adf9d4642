/*
 * Adds speed times step time to the local Euler angles: at 200 degrees per second, a 0.02 s step
 * adds 4 degrees.
 */
#include "hazards/Rotator.h"

#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

void Rotator::fixedUpdate() {
    const float dt = world().time().deltaTime();
    eng::Transform& t = transform();
    t.setLocalEulerAngles(t.localEulerAngles() + eng::Vec3{speedX, speedY, speedZ} * dt);
}

void Rotator::reflect(eng::Fields& f) {
    ENG_FIELD(f, speedX);
    ENG_FIELD(f, speedY);
    ENG_FIELD(f, speedZ);
}
