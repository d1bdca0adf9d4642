/*
 * Fronts a Bullet body that exists only while the component is simulated. Velocities go straight
 * to that body when there is one and otherwise wait in State. Forces and target placements are
 * only recorded in State, and settings in the members, for the physics to pick up at its step.
 * Enabling and disabling register the component with Physics, which owns the body State points to.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/detail/PhysicsImpl.h"
#include "platform/scene/World.h"

namespace eng {

using physics_detail::fromBt;
using physics_detail::toBt;

Rigidbody::Rigidbody() : state_(std::make_unique<State>()) {}
Rigidbody::~Rigidbody() = default;

Vec3 Rigidbody::velocity() const { return state_->body ? fromBt(state_->body->getLinearVelocity()) : state_->velocity; }

void Rigidbody::setVelocity(Vec3 v) {
    if (state_->body)
        state_->body->setLinearVelocity(toBt(v));
    else
        state_->velocity = v;
}

Vec3 Rigidbody::angularVelocity() const {
    return state_->body ? fromBt(state_->body->getAngularVelocity()) : state_->angularVelocity;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (state_->body)
        state_->body->setAngularVelocity(toBt(w));
    else
        state_->angularVelocity = w;
}

// Calls between steps add up within their mode: two Impulse calls of (1, 0, 0) leave impulse at
// (2, 0, 0). Code that adds to these sums must also set queued, which marks that something is
// waiting.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    state_->queued = true;
    switch (mode) {
    case ForceMode::Force: state_->force += f; break;
    case ForceMode::Acceleration: state_->acceleration += f; break;
    case ForceMode::Impulse: state_->impulse += f; break;
    case ForceMode::VelocityChange: state_->velocityChange += f; break;
    }
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    state_->queued = true;
    switch (mode) {
    case ForceMode::Force: state_->torque += t; break;
    case ForceMode::Acceleration: state_->angularAcceleration += t; break;
    case ForceMode::Impulse: state_->angularImpulse += t; break;
    case ForceMode::VelocityChange: state_->angularVelocityChange += t; break;
    }
}

// Unlike forces, targets do not add up: a second call before the step replaces the first.
void Rigidbody::movePosition(Vec3 p) { state_->movePosition = p; }
void Rigidbody::moveRotation(Rotation r) { state_->moveRotation = r; }

// A pending target wins over the simulated placement, so a caller reads back what it just asked
// for. The transform is used only when there is neither a target nor a body.
Vec3 Rigidbody::position() const {
    if (state_->movePosition)
        return *state_->movePosition;
    return state_->body ? fromBt(state_->body->getWorldTransform().getOrigin()) : transform().position();
}

Rotation Rigidbody::rotation() const {
    if (state_->moveRotation)
        return *state_->moveRotation;
    return state_->body ? fromBt(state_->body->getWorldTransform().getRotation()) : transform().rotation();
}

// One flag serves every setter; a setter that skipped it would leave its value unnoticed by a
// running simulation.
void Rigidbody::changed() { state_->settingsChanged = true; }
void Rigidbody::setMass(float m) {
    mass_ = m;
    changed();
}
void Rigidbody::setDrag(float d) {
    drag_ = d;
    changed();
}
void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    changed();
}
void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    changed();
}
void Rigidbody::setKinematic(bool on) {
    isKinematic_ = on;
    changed();
}
void Rigidbody::setConstraints(int c) {
    constraints_ = c;
    changed();
}

// Field writes through the reflection (scene loads, copies) come before the body joins the
// simulation, which reads them then.
void Rigidbody::reflect(Fields& f) {
    ENG_FIELD(f, mass_);
    ENG_FIELD(f, drag_);
    ENG_FIELD(f, angularDrag_);
    ENG_FIELD(f, useGravity_);
    ENG_FIELD(f, isKinematic_);
    ENG_FIELD(f, constraints_);
}

void Rigidbody::onEnable() { world().system<Physics>().impl().addBody(*this); }

void Rigidbody::onDisable() {
    if (Physics* p = world().find<Physics>())
        p->impl().removeBody(*this);
}

} // namespace eng
