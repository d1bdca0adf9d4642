#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class GameObject;
}

/// Keeps the camera at its starting z distance from the colour-hop ball, follows the ball's x
/// within [−xPosLimit, xPosLimit], and never changes its height.
class CameraController final : public eng::Behaviour {
public:
    ENG_COMPONENT(CameraController)

    eng::Handle<eng::GameObject> player;
    eng::Vec3 offset;
    float xPosLimit = 1.5f;

    void start() override;
    void lateUpdate() override;
    void reflect(eng::Fields& f) override;
};
