#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class Camera;
}
class PlayerController;

/// Rolls the camera tagged "MainCamera" back and forth about its viewing axis.
class CameraMovement final : public eng::Behaviour {
public:
    ENG_COMPONENT(CameraMovement)

    eng::Handle<eng::Camera> mainCamera;
    eng::Handle<PlayerController> player;
    /// Roll amplitude, degrees.
    float speed = 0;
    /// Roll rate, degrees per second of game time.
    float speed2 = 0;

    void update() override;

    void reflect(eng::Fields& f) override;
};
