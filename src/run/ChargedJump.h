#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

class PlayerController;

/// The motion a scene pairs with the ball's two-charge jump: a press spends a charge through
/// `ProcessInputDoubleJump` and, when one was there to spend, lifts the ball off the lane it is
/// on, away from the pull it feels (world gravity and its own), high enough to rise `height` under
/// that pull. Two hops before the next landing; nothing once the run has ended.
class ChargedJump final : public eng::Behaviour {
public:
    ENG_COMPONENT(ChargedJump)
    eng::Handle<PlayerController> player;
    float height = 1.5f;

    void Jump();
    void reflect(eng::Fields& f) override;
};
