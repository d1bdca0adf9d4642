#pragma once

#include "platform/core/Vec3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// Swings its rigid body: turns it through the physics at 100 degrees per second about x (plus
/// speedY and speedZ about y and z), reversing every PATROL_TIME, starting in a random sense.
class PendulumAxe final : public eng::Behaviour {
public:
    ENG_COMPONENT(PendulumAxe)

    /// Not read: the x rate is always 100 degrees per second.
    float speedX = 0;
    float speedY = 0;
    float speedZ = 0;
    bool patrol = true;
    float PATROL_TIME = 2;
    float patrolTimer = 0;
    /// Not read.
    eng::Vec3 direction{};
    /// The object's own body, taken on the first frame.
    eng::Handle<eng::Rigidbody> m_Body;
    /// Degrees per second about x, y and z.
    eng::Vec3 m_EulerAngleVelocity{};

    void start() override;
    void fixedUpdate() override;
    void reflect(eng::Fields& f) override;
};
