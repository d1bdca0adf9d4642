/*
 * Schedules the object's removal once, at start; changing seconds later has no effect.
 */
#include "hazards/Lifetime.h"

#include <algorithm>

#include "platform/scene/World.h"

void Lifetime::start() { world().destroy(&gameObject(), std::max(0.0f, seconds)); }

void Lifetime::reflect(eng::Fields& f) { ENG_FIELD(f, seconds); }
