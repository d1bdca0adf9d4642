#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/InputTypes.h"

namespace eng {

/// A button pressed from outside the UI's own pointer handling: the `ordinal`-th button (counted
/// in creation order, inactive ones included) on an object named `button`.
struct RecordedPress {
    std::string button;
    uint32_t ordinal = 0;
    bool operator==(const RecordedPress&) const = default;
};

/// What a driver (an auto-player) did in its frame callback, in the order it did it.
struct DriverAction {
    enum class Kind : uint8_t { Press, HoldAxis, ReleaseAxis };
    Kind kind = Kind::Press;
    /// The pressed button's object name, or the axis.
    std::string name;
    uint32_t ordinal = 0;
    float value = 0;
    bool operator==(const DriverAction&) const = default;
};

/// What came into one frame from outside the simulation. Frames with nothing are not kept.
struct RecordedFrame {
    /// 1 for the first frame.
    uint64_t frame = 0;
    /// The frame's real elapsed seconds, when not the recording's frame delta.
    std::optional<double> delta;
    /// The screen size from this frame on, when it changed.
    std::optional<std::pair<int, int>> screen;
    /// The window lost the focus just before this frame.
    bool focusLost = false;
    std::vector<InputEvent> events;
    std::vector<std::pair<std::string, float>> axes;
    /// Presses in the input step (scripted clicks).
    std::vector<RecordedPress> presses;
    std::vector<DriverAction> actions;

    bool empty() const {
        return !delta && !screen && !focusLost && events.empty() && axes.empty() && presses.empty() && actions.empty();
    }
};

} // namespace eng
