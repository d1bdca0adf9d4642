/*
 * start caches the transform of the object tagged Player and launches a routine that repositions
 * this object, waits and repeats. Without such an object the routine is not started, and it ends
 * once the object is gone.
 */
#include "hazards/TransformController.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

void TransformController::start() {
    eng::GameObject* ball = world().findWithTag("Player");
    if (!ball)
        return;
    player = &ball->transform();
    startRoutine(ChangeTransformPosition());
}

eng::Routine TransformController::ChangeTransformPosition() {
    for (;;) {
        const eng::Transform* ball = player.get();
        if (!ball)
            co_return;
        // With x = 10 and the ball at x 4, the object goes to 14.
        transform().setPosition({ball->position().x + x, y, z});
        co_await eng::WaitForSeconds{frequency};
    }
}

void TransformController::reflect(eng::Fields& f) {
    ENG_FIELD(f, x);
    ENG_FIELD(f, y);
    ENG_FIELD(f, z);
    ENG_FIELD(f, frequency);
}
