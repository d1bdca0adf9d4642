/*
 * Hands PatrolMover a random float between 0 and 1 and registers two inherited fields.
 */
#include "hazards/SpikeVertical.h"

#include "platform/scene/World.h"

float SpikeVertical::firstDraw() { return world().random().range(0.0f, 1.0f); }

void SpikeVertical::reflect(eng::Fields& f) {
    ENG_FIELD(f, PATROL_FORCE);
    ENG_FIELD(f, patrol);
}
