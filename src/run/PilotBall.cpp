/*
 * Copies the figures the pilots plan with from the ball in play, once its body and collider are
 * known to exist.
 */
#include "run/PilotBall.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "run/GameSceneManager.h"
#include "run/PlayerController.h"
#include "run/RunTuning.h"

bool PilotBall::read(eng::World& world, const PlayerController& player, float& x, float& y, float& vy) {
    const eng::Rigidbody* rb = player.rb.get();
    const eng::Collider* own = player.playerCollider.get();
    if (!rb || !own)
        return false;
    step = world.time().fixedDeltaTime();
    speed = player.currentSpeed;
    radius = own->bounds().extents.y;
    // The same product as the downward acceleration in PlayerController::fixedUpdate, so change
    // both together.
    pull = player.JUMP_SPEED * step * RunTuning::ballExtraPull;
    // Without a director the band keeps its earlier values.
    if (const GameSceneManager* gsm = player.GSM.get()) {
        lowest = gsm->OutOfBounds_min;
        highest = gsm->OutOfBounds_max;
    }
    const eng::Vec3 p = player.transform().position();
    x = p.x;
    y = p.y;
    vy = rb->velocity().y;
    return true;
}
