/*
 * Sets its object to the tagged target's position plus the offset on each late update, searching
 * by tag only while the handle is empty.
 */
#include "progress/CannonMount.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

void CannonMount::lateUpdate() {
    if (!target_)
        target_ = world().findWithTag(targetTag);
    if (eng::GameObject* t = target_.get())
        transform().setPosition(t->transform().position() + offset);
}

void CannonMount::reflect(eng::Fields& f) {
    ENG_FIELD(f, targetTag);
    ENG_FIELD(f, offset);
}
