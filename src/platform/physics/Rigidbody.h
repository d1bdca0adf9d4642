#pragma once

#include <memory>

#include "platform/core/Rotation.h"
#include "platform/core/Vec3.h"
#include "platform/physics/ForceMode.h"
#include "platform/scene/Behaviour.h"

namespace eng {

/// Axes a body may not move or turn along (bit flags).
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

/// A 3D rigid body on Bullet. Colliders on this object and on children without a body of their
/// own form its shape. Forces queue until the next physics step. Never sleeps.
class Rigidbody final : public Behaviour {
public:
    ENG_COMPONENT(Rigidbody)
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    /// RigidbodyConstraints bits.
    int constraints = FreezeNone;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; ///< radians per second
    void setAngularVelocity(Vec3 w);
    void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    /// Placement carried out by the physics at the next step (kinematic: swept, dynamic: teleport).
    void movePosition(Vec3 p);
    void moveRotation(Rotation r);
    Vec3 position() const;
    Rotation rotation() const;

    void reflect(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

} // namespace eng
