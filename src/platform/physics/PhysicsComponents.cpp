/*
 * Adds the body and collider types to the registry it is given, one template call per type; a new
 * physics component needs its own line here to be registered by this call.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"

namespace eng {

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<Rigidbody>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<Rigidbody2D>();
    registry.add<BoxCollider2D>();
    registry.add<CircleCollider2D>();
}

} // namespace eng
