/*
 * start records the gap between camera and ball, and lateUpdate applies its x and z parts again.
 * Without a ball the camera stays put.
 */
#include "hop/CameraController.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

void CameraController::start() {
    if (eng::GameObject* ball = player.get())
        offset = transform().position() - ball->transform().position();
}

void CameraController::lateUpdate() {
    eng::GameObject* ball = player.get();
    if (!ball)
        return;
    const eng::Vec3 b = ball->transform().position();
    const eng::Vec3 own = transform().position();
    // The limit applies to the camera's x, offset included: ball x 2, offset 0 and limit 1.5 give
    // 1.5.
    const float x = std::max(-xPosLimit, std::min(xPosLimit, b.x + offset.x));
    transform().setPosition({x, own.y, b.z + offset.z});
}

void CameraController::reflect(eng::Fields& f) {
    ENG_FIELD(f, player);
    ENG_FIELD(f, xPosLimit);
}
