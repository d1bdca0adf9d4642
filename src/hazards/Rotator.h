#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Spins its object about its local axes, degrees per second, in the physics step. The angles are
/// read back from the object each step: nothing of its own is kept.
class Rotator final : public eng::Behaviour {
public:
    ENG_COMPONENT(Rotator)

    float speedX = 200;
    float speedY = 200;
    float speedZ = 200;

    void fixedUpdate() override;
    void reflect(eng::Fields& f) override;
};
