/*
 * Draws a patrolling block's first random value from the world's random source and exposes its
 * patrol settings as fields.
 */
#include "hazards/BlockMover.h"

#include "platform/scene/World.h"

float BlockMover::firstDraw() { return world().random().range(minRandomRange, maxRandomRange); }

void BlockMover::reflect(eng::Fields& f) {
    ENG_FIELD(f, PATROL_TIME);
    ENG_FIELD(f, PATROL_FORCE);
    ENG_FIELD(f, minRandomRange);
    ENG_FIELD(f, maxRandomRange);
    ENG_FIELD(f, patrol);
    ENG_FIELD(f, patrolTimer);
}
