#pragma once

#include <SDL.h>

#include "platform/input/InputTypes.h"

namespace eng::detail {

/// Sizes needed to turn SDL coordinates (top-left origin; mouse in window units, fingers as
/// fractions) into engine pixels (bottom-left origin, drawable pixels).
struct SdlViewport {
    int windowWidth = 1, windowHeight = 1;
    int drawableWidth = 1, drawableHeight = 1;
};

/// Engine key for an SDL scan code; Key::Unknown for keys the engine does not name.
Key keyFromScancode(SDL_Scancode code);

/// Turns one SDL event into an input event; false when it carries no input (or is the mouse
/// event SDL synthesises from a touch, which would count the finger twice).
bool translateSdlEvent(const SDL_Event& event, const SdlViewport& viewport, InputEvent& out);

} // namespace eng::detail
