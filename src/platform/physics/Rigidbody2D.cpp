/*
 * Keeps a 2D body's velocity and queued forces, passing velocity straight to the Box2D body while
 * one exists and holding it in State otherwise. Registration with Physics happens on enable and
 * ends on disable.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/physics/detail/PhysicsImpl.h"
#include "platform/scene/World.h"

namespace eng {

Rigidbody2D::Rigidbody2D() : state_(std::make_unique<State>()) {}
Rigidbody2D::~Rigidbody2D() = default;

Vec2 Rigidbody2D::velocity() const {
    if (!state_->body)
        return state_->velocity;
    b2Vec2 v = state_->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (state_->body)
        state_->body->SetLinearVelocity(b2Vec2(v.x, v.y));
    else
        state_->velocity = v;
}

// Each mode has its own running sum, so repeated calls accumulate: Force (0, 2) then (0, 3) leaves
// force at (0, 5).
void Rigidbody2D::addForce(Vec2 f, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force: state_->force += f; break;
    case ForceMode::Acceleration: state_->acceleration += f; break;
    case ForceMode::Impulse: state_->impulse += f; break;
    case ForceMode::VelocityChange: state_->velocityChange += f; break;
    }
}

void Rigidbody2D::reflect(Fields& f) {
    ENG_FIELD(f, mass);
    ENG_FIELD(f, gravityScale);
    ENG_FIELD(f, isKinematic);
}

void Rigidbody2D::onEnable() { world().system<Physics>().impl().add2D(*this); }

// A world without Physics gives null here, and there is then nothing to unregister from.
void Rigidbody2D::onDisable() {
    if (Physics* p = world().find<Physics>())
        p->impl().remove2D(*this);
}

} // namespace eng
