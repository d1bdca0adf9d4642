/*
 * Turns one press into a launch: the charge is checked first, then spent through the player, and
 * the body's vertical velocity is replaced while its sideways motion is kept.
 */
#include "run/ChargedJump.h"

#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "run/GameSceneManager.h"
#include "run/PlayerController.h"
#include "run/RunTuning.h"

void ChargedJump::Jump() {
    PlayerController* ball = player.get();
    // Leave before `ProcessInputDoubleJump` unless a charge is left, since the launch below does
    // not check again whether one was spent.
    if (!ball || !(ball->canJump || ball->doubleJump))
        return;
    if (const GameSceneManager* director = ball->GSM.get(); director && director->gameOver)
        return;
    ball->ProcessInputDoubleJump();
    eng::Rigidbody* body = ball->rb.get();
    if (!body)
        return;
    const float step = world().time().fixedDeltaTime();
    const float pull = world().system<eng::Physics>().gravity().y - ball->JUMP_SPEED * step * RunTuning::ballExtraPull;
    // From v² = 2·h·a: a height of 1.5 under a pull of -200 gives √600, about 24.5 upward; a
    // positive pull flips the sign.
    const float speed = std::sqrt(2 * height * std::fabs(pull));
    const eng::Vec3 v = body->velocity();
    body->setVelocity({v.x, pull < 0 ? speed : -speed, v.z});
}

void ChargedJump::reflect(eng::Fields& f) {
    ENG_FIELD(f, player);
    ENG_FIELD(f, height);
    f.op("Jump", [this] { Jump(); });
}
