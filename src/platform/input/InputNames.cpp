/*
 * Maps enum values to display names by array index and back by a linear, case-sensitive search.
 * Keys and buttons have separate tables because they share names such as "A".
 */
#include "platform/input/InputNames.h"

#include <array>

namespace eng {

namespace {

// Entries must follow the order of Key exactly. The size comes from Key::Count, so a forgotten
// name still compiles and leaves an empty entry at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",
    "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Left", "Right", "Up", "Down", "Space", "Enter", "Escape", "Backspace", "Tab", "Left Shift", "Right Shift",
    "Left Ctrl", "Right Ctrl",
    "Page Up", "Page Down",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

// Follows the order of GamepadButton, so South is "A".
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> kButtonNames = {
    "A", "B", "X", "Y", "Back", "Start", "LB", "RB", "D-pad up", "D-pad down", "D-pad left", "D-pad right",
};

} // namespace

std::string_view InputNames::key(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // A value out of range reads as "Unknown".
    return i < kKeyNames.size() ? kKeyNames[i] : kKeyNames[0];
}

std::optional<Key> InputNames::keyNamed(std::string_view name) {
    // Starts at 1 so that "Unknown" doesn't turn into a key.
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name)
            return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view InputNames::button(GamepadButton button) {
    const auto i = static_cast<std::size_t>(button);
    // The "?" isn't in the table, so buttonNamed() doesn't accept it back.
    return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("?");
}

std::optional<GamepadButton> InputNames::buttonNamed(std::string_view name) {
    for (std::size_t i = 0; i < kButtonNames.size(); ++i)
        if (kButtonNames[i] == name)
            return static_cast<GamepadButton>(i);
    return std::nullopt;
}

} // namespace eng
