#pragma once

#include "platform/core/Rotation.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// Turns its object towards its target at no more than `speed` degrees a second. The aim is
/// worked out again only when the target moves. Without TurretAi the target is the ball.
class TrackingSystem final : public eng::Behaviour {
public:
    ENG_COMPONENT(TrackingSystem)

    float speed = 3;
    eng::Handle<eng::GameObject> m_target;
    eng::Vec3 m_lastKnownPosition{};
    /// All four components 0 until the first aim: "no aim yet", nothing to turn to.
    eng::Rotation m_lookAtRotation{0, 0, 0, 0};
    /// The ball's object, found on the first frame.
    eng::Handle<eng::GameObject> player;

    void SetTarget(eng::GameObject* target) { m_target = target; }
    bool hasAim() const;

    void start() override;
    void update() override;
    void reflect(eng::Fields& f) override;
};
