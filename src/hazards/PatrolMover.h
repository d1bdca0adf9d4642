#pragma once

#include "platform/core/Vec3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Handle.h"

/// Pushes its object's rigid body to and fro along one world axis: a continuous force from the
/// frame step, the body stopped dead and the push reversed every PATROL_TIME. The patrolling
/// blocks and spikes share it; they differ in axis, in how the first direction is drawn and in
/// what the scene may set.
class PatrolMover : public eng::Behaviour {
public:
    float PATROL_TIME = 1;
    float PATROL_FORCE = 1500;
    /// Off: no timer, no push; the body rests or falls under its own physics.
    bool patrol = true;
    /// Seconds since the last reversal.
    float patrolTimer = 0;
    /// The current push: the axis or its negative; set on the first frame.
    eng::Vec3 direction{};

    /// How far one patrol time of pushing carries a body of `mass` from rest, with the physics
    /// stepping every `physicsStep` seconds: the body swings between where it starts and this far
    /// along its first direction.
    float reach(float mass, float physicsStep) const;

    void start() override;
    void update() override;

protected:
    /// The world axis of the patrol.
    virtual eng::Vec3 axis() const = 0;
    /// The draw that picks the first direction: above 0.5 goes along the axis, else against it.
    virtual float firstDraw() = 0;

private:
    eng::Handle<eng::Rigidbody> body_;
};
