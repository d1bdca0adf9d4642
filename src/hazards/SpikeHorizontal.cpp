/*
 * Supplies PatrolMover with a uniform random float from 0 to 1 and registers two inherited fields.
 */
#include "hazards/SpikeHorizontal.h"

#include "platform/scene/World.h"

float SpikeHorizontal::firstDraw() { return world().random().range(0.0f, 1.0f); }

void SpikeHorizontal::reflect(eng::Fields& f) {
    ENG_FIELD(f, PATROL_FORCE);
    ENG_FIELD(f, patrol);
}
