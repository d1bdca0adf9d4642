#pragma once

#include <string>
#include <vector>

#include "platform/input/InputTypes.h"

namespace eng {

/// A named axis driven by keys (smoothed) and optionally a gamepad stick (analog, unsmoothed).
struct InputAxisSettings {
    std::string name;
    std::vector<Key> negativeKeys;
    std::vector<Key> positiveKeys;
    /// Gamepad buttons that push like the keys (the d-pad).
    std::vector<GamepadButton> negativeButtons;
    std::vector<GamepadButton> positiveButtons;
    /// Units per second back to 0 with no key held.
    float gravity = 3;
    /// Units per second towards the pressed side.
    float sensitivity = 3;
    /// Magnitudes below this read as 0.
    float dead = 0.001f;
    /// An opposite press jumps to 0 before moving on.
    bool snap = true;
    /// Gamepad axis index feeding this axis, or -1.
    int gamepadAxis = -1;
    /// Stick magnitudes below this read as 0.
    float gamepadDead = 0.19f;
    /// Smooth over unscaled frame time, so the axis still moves while the game is paused.
    bool unscaledTime = false;
};

/// One axis's smoothing state. Pure: no clock, no devices.
class InputAxis {
public:
    explicit InputAxis(InputAxisSettings settings) : settings_(std::move(settings)) {}

    /// Advances by dt seconds with the keys' target (-1, 0 or +1) and the stick value.
    void update(int target, float stick, float dt);

    /// Smoothed value in [-1, 1], 0 inside the dead zone.
    float value() const;
    /// -1, 0 or +1 from the keys (or the stick's sign past its dead zone).
    float raw() const;
    const InputAxisSettings& settings() const { return settings_; }
    /// Forgets any motion, e.g. after focus loss.
    void reset() { v_ = 0; target_ = 0; stick_ = 0; }

private:
    InputAxisSettings settings_;
    float v_ = 0;
    int target_ = 0;
    float stick_ = 0;
};

} // namespace eng
