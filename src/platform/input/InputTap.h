#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/InputTypes.h"

namespace eng {

/// Sits where a frame's input is gathered, below any reading of it: it sees every event the frame
/// applies, whoever queued it (the window, a script, an auto-player), and may replace them (a
/// replay supplies recorded ones instead).
class InputTap {
public:
    virtual ~InputTap() = default;
    /// The frame's events and scripted axis values, just before they are applied.
    virtual void gathered(std::vector<InputEvent>& events, std::vector<std::pair<std::string, float>>& axes) = 0;
    /// Code held an axis at a value, or let it go (nullopt).
    virtual void axisHeld(const std::string& /*name*/, std::optional<float> /*value*/) {}
};

} // namespace eng
