#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Slides on the ground plane (height 0) in a straight line, drawing a new random heading once
/// a heading is more than 3 s old. No physics, no mesh.
class AIRandom final : public eng::Behaviour {
public:
    ENG_COMPONENT(AIRandom)

    float latestDirectionChangeTime = 0;
    static constexpr float directionChangeTime = 3;
    float characterVelocity = 2;
    eng::Vec3 movementDirection{};
    eng::Vec3 movementPerSecond{};

    /// A draw of (0, 0) gives a zero heading (standing still), never NaN.
    void calcuateNewMovementVector();

    void start() override;
    void update() override;
};
