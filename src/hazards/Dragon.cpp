/*
 * Negates gravity rather than setting it, so a second Dragon that starts turns it back.
 */
#include "hazards/Dragon.h"

#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

void Dragon::start() {
    auto& physics = world().system<eng::Physics>();
    physics.setGravity(-physics.gravity());
}
