#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Rolls its object towards -x (towards the ball) at Speed units per second, for as long as it
/// lives; it goes with its course piece.
class Boulder final : public eng::Behaviour {
public:
    ENG_COMPONENT(Boulder)

    /// Not read.
    float fireRate = 0;
    /// Not read.
    float delay = 0;
    float Speed = 0;

    void fixedUpdate() override;
    void reflect(eng::Fields& f) override;
};
