#pragma once

#include <optional>
#include <string_view>

#include "platform/input/InputTypes.h"

namespace eng {

/// Names of keys and gamepad buttons as players read them ("Space", "Left Shift", "F3"; the
/// gamepad's "A", "B", "Start", "D-pad left" in the common controller layout). The same names
/// are what stored bindings hold, so they never change.
class InputNames {
public:
    static std::string_view key(Key key);
    /// The key of a name key() gives; nullopt for any other text (and for "Unknown").
    static std::optional<Key> keyNamed(std::string_view name);
    static std::string_view button(GamepadButton button);
    static std::optional<GamepadButton> buttonNamed(std::string_view name);
};

} // namespace eng
