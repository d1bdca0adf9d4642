/*
 * Picks direction (1, 0) or (-1, 0) from one enemy draw; exactly 0.5 gives -1.
 */
#include "hazards/EnemyController.h"

#include "hazards/EnemyRandom.h"
#include "platform/scene/World.h"

void EnemyController::start() { direction = eng::Vec2{1, 0} * (EnemyRandom::of(world()).value() > 0.5f ? 1.0f : -1.0f); }

void EnemyController::reflect(eng::Fields& f) { ENG_FIELD(f, patrol); }
