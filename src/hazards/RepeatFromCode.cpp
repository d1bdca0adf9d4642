/*
 * Every 2 s starts a new chain of two 1 s moves, so one chain ends as the next begins.
 */
#include "hazards/RepeatFromCode.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/LocalPositionTween.h"

void RepeatFromCode::start() { invokeRepeating("UpAndDown", 0, 2); }

void RepeatFromCode::UpAndDown() {
    eng::LocalPositionTween::move(gameObject(), {0, 1, 0}, 1).then({0, -1, 0}, 1);
}

// The name must match the one start passes to invokeRepeating.
void RepeatFromCode::reflect(eng::Fields& f) { f.op("UpAndDown", [this] { UpAndDown(); }); }
