#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

/// A trigger volume (3D or 2D) that moves the ball to the scene's one teleport exit ("CheckP").
class Teleport final : public eng::Behaviour {
public:
    ENG_COMPONENT(Teleport)

    eng::Handle<eng::Transform> playerTransform;
    eng::Handle<eng::Transform> TeleportExit;

    void start() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;
    void onTriggerEnter(eng::Collider& other) override;

    void reflect(eng::Fields& f) override;

private:
    /// Moves the ball to the exit; false when either end is missing.
    bool MovePlayer();
};
