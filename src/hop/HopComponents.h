#pragma once

#include "platform/data/ContentCheck.h"

namespace eng {
class ComponentRegistry;
}

/// Every component of the colour-hop mode.
void registerHopComponents(eng::ComponentRegistry& registry);

/// The colour-hop mode's scene rules, checked by `validate` so run-time code can rely on them: the
/// references its screens need are set, every `ModelsController` lists the same non-empty
/// catalogue of uniquely named models whose textures exist, none is in development mode, and every
/// component that declares the free gift's wait (int fields hours, minutes, seconds) gives the same
/// non-negative one.
eng::ContentCheck hopContentCheck();
