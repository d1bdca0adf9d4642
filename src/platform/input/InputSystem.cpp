/*
 * Runs the frame's input step with both scaled and unscaled time.
 */
#include "platform/input/InputSystem.h"

#include "platform/scene/World.h"

namespace eng {

void InputSystem::onInput(World& world) { input_.beginFrame(world.time().deltaTime(), world.time().unscaledDeltaTime()); }

} // namespace eng
