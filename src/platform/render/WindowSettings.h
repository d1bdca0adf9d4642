#pragma once

namespace eng {

/// What the game asks of the window: the program applies a change at the next frame (headless
/// runs keep the values and apply nothing). Reach it with world.find<WindowSettings>().
struct WindowSettings {
    bool fullscreen = false;
    bool vsync = true;
    /// Frames per second at most; 0 leaves the rate to vsync and the machine.
    int frameCap = 0;
};

} // namespace eng
