/*
 * Finds the camera and the ball by tag again each frame, then sets the camera's roll from game
 * time.
 */
#include "run/CameraMovement.h"

#include "platform/core/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "run/PlayerController.h"

void CameraMovement::update() {
    eng::GameObject* camObject = world().findWithTag("MainCamera");
    mainCamera = camObject ? camObject->getComponent<eng::Camera>() : nullptr;
    eng::GameObject* ball = world().findWithTag("Player");
    player = ball ? ball->getComponent<PlayerController>() : nullptr;
    // The roll swings between 0 and speed, never below 0: speed 10 and speed2 5 reach 10 degrees
    // at 2 s and 0 at 4 s.
    if (eng::Camera* cam = mainCamera.get())
        cam->transform().setRotation(eng::Rotation::euler(0, 0, eng::math::pingPong(world().time().time() * speed2, speed)));
}

void CameraMovement::reflect(eng::Fields& f) {
    ENG_FIELD(f, mainCamera);
    ENG_FIELD(f, player);
    ENG_FIELD(f, speed);
    ENG_FIELD(f, speed2);
}
