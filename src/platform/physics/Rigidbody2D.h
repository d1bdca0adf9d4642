#pragma once

#include <memory>

#include "platform/core/Vec2.h"
#include "platform/physics/ForceMode.h"
#include "platform/scene/Behaviour.h"

namespace eng {

/// A 2D rigid body on Box2D in the object's x-y plane (rotation about z). Colliders2D on this
/// object and on children without a body of their own are its fixtures. Never sleeps.
class Rigidbody2D final : public Behaviour {
public:
    ENG_COMPONENT(Rigidbody2D)
    Rigidbody2D();
    ~Rigidbody2D() override;

    float mass = 1;
    /// Multiplies the world's 2D gravity for this body.
    float gravityScale = 1;
    bool isKinematic = false;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    /// Queued until the next physics step; Force and Acceleration act over one step.
    void addForce(Vec2 f, ForceMode mode = ForceMode::Force);

    void reflect(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

} // namespace eng
