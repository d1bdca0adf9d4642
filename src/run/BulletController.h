#pragma once

#include "platform/core/Vec2.h"
#include "platform/scene/Behaviour.h"

namespace eng {
class Collider;
}

/// The ball's bullet: flies straight in the x-y plane at SPEED for LIFETIME seconds, breaking the
/// first tree or spike it meets and stopping at a wall.
class BulletController final : public eng::Behaviour {
public:
    ENG_COMPONENT(BulletController)

    float LIFETIME = 2;
    /// Units per second.
    float SPEED = 30;
    /// Age in seconds, from the first physics step.
    float timer = 0;
    /// Any length; flown at unit length.
    eng::Vec2 direction{};

    void setDirection(eng::Vec2 d) { direction = d; }

    void fixedUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
};
