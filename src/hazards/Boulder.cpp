/*
 * Moves the object along -x by Speed times the world clock's delta on each fixed update.
 */
#include "hazards/Boulder.h"

#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

void Boulder::fixedUpdate() { transform().translate(eng::Vec3{-1, 0, 0} * Speed * world().time().deltaTime()); }

void Boulder::reflect(eng::Fields& f) {
    ENG_FIELD(f, fireRate);
    ENG_FIELD(f, delay);
    ENG_FIELD(f, Speed);
}
