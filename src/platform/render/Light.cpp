/*
 * Touches the world's RenderSystem on awake, so a light alone is enough to get the scene rendered.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace eng {

void Light::awake() { world().system<RenderSystem>(); }

} // namespace eng
