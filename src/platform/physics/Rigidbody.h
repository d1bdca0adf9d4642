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
/// own form its shape. Forces queue until the next physics step. Never sleeps. Settings written
/// through the setters take effect at the next step.
class Rigidbody final : public Behaviour {
public:
    ENG_COMPONENT(Rigidbody)
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    /// Linear damping per second.
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// Moved only by movePosition/moveRotation; forces and gravity do not act on it.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    /// RigidbodyConstraints bits.
    int constraints() const { return constraints_; }
    void setConstraints(int c);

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
    void changed();
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = FreezeNone;
    std::unique_ptr<State> state_;
};

} // namespace eng
