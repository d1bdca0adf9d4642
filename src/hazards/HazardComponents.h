#pragma once

#include "platform/data/ContentCheck.h"

namespace eng {
class ComponentRegistry;
}

/// Every component of the course hazards, the scenery spawners and the pixel-art camera.
void registerHazardComponents(eng::ComponentRegistry& registry);

/// The rules `validate` applies to these components in scenes and templates, so that none of
/// them is placed where it would silently do nothing or break the picture: patrols and pendulums
/// carry a rigid body, a pulsing cube's height stays above zero, a pixel camera has a camera and
/// positive reference values, a director switch names what it switches.
eng::ContentCheck hazardsContentCheck();
