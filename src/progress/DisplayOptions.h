#pragma once

#include <array>
#include <string_view>

namespace eng {
class KeyValueStore;
class World;
} // namespace eng

/// The player's window choices, kept under keys of our own: fullscreen, vsync, a frame-rate cap,
/// the F3 overlay, whether a run pauses itself when the window loses the focus, and whether the
/// ball run shows the best run of the level as a ghost beside the ball.
class DisplayOptions {
public:
    static constexpr std::string_view FullscreenKey = "display.fullscreen";
    static constexpr std::string_view VsyncKey = "display.vsync";
    static constexpr std::string_view FrameCapKey = "display.frameCap";
    static constexpr std::string_view OverlayKey = "display.overlay";
    static constexpr std::string_view PauseOnFocusLossKey = "options.pauseOnFocusLoss";
    static constexpr std::string_view GhostKey = "options.ghost";
    /// The caps offered, frames per second; 0 is none.
    static constexpr std::array<int, 5> kFrameCaps = {0, 30, 60, 120, 144};

    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 0;
    bool overlay = false;
    bool pauseOnFocusLoss = true;
    bool ghost = true;

    /// Absent values read as the defaults; a cap not offered reads as none.
    static DisplayOptions load(const eng::KeyValueStore& store);
    /// Returns false when the store could not write.
    bool save(eng::KeyValueStore& store) const;
    /// Hands the window choices to the program (applied at the next frame) and shows or hides
    /// the overlay.
    void apply(eng::World& world) const;
    /// The offered cap after (step +1) or before (-1) this one, wrapping around.
    static int nextFrameCap(int cap, int step);
};
