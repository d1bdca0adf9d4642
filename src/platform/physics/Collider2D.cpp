/*
 * Registers 2D colliders with the physics while they are enabled, finds the body they belong to
 * and lists their fields for reflection.
 */
#include "platform/physics/Collider2D.h"

#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/detail/PhysicsImpl.h"
#include "platform/scene/World.h"

namespace eng {

// Walks from this object to the root and skips disabled bodies, so a collider under a disabled one
// belongs to the next enabled body up, or to none.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody2D* rb : t->gameObject().getComponents<Rigidbody2D>())
            if (rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

void Collider2D::onEnable() { world().system<Physics>().impl().addCollider2D(*this); }

void Collider2D::onDisable() {
    if (Physics* p = world().find<Physics>())
        p->impl().removeCollider2D(*this);
}

void Collider2D::reflectCommon(Fields& f) {
    ENG_FIELD(f, isTrigger);
    ENG_FIELD(f, offset);
}

void BoxCollider2D::reflect(Fields& f) {
    reflectCommon(f);
    ENG_FIELD(f, size);
}

void CircleCollider2D::reflect(Fields& f) {
    reflectCommon(f);
    ENG_FIELD(f, radius);
}

} // namespace eng
