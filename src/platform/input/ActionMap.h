#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputTypes.h"

namespace eng {

/// One named action and what triggers it: any of its keys or any of its gamepad buttons.
struct ActionBinding {
    std::string name;
    std::vector<Key> keys;
    std::vector<GamepadButton> buttons;
};

/// The game's actions by name, each bound to keys and gamepad buttons. Actions keep the order
/// they were defined in (menus and help list them that way). Knows nothing of what the actions do.
class ActionMap {
public:
    /// Adds an action or replaces the bindings of the one by that name.
    void define(std::string name, std::vector<Key> keys, std::vector<GamepadButton> buttons);
    /// Null for an unknown name.
    const ActionBinding* find(std::string_view name) const;
    const std::vector<ActionBinding>& actions() const { return actions_; }
    /// False for an unknown name.
    bool setKeys(std::string_view name, std::vector<Key> keys);
    bool setButtons(std::string_view name, std::vector<GamepadButton> buttons);

    /// The actions other than `except` that a key (or a button) also triggers, in order: what a
    /// rebind warns about.
    std::vector<std::string> actionsWithKey(Key key, std::string_view except = {}) const;
    std::vector<std::string> actionsWithButton(GamepadButton button, std::string_view except = {}) const;

private:
    ActionBinding* findMutable(std::string_view name);
    std::vector<ActionBinding> actions_;
};

} // namespace eng
