/*
 * Keeps actions in one vector and finds them by a linear search on the name. Both lookups return
 * pointers into that vector, and the setters change a binding in place through findMutable().
 */
#include "platform/input/ActionMap.h"

#include <algorithm>

namespace eng {

void ActionMap::define(std::string name, std::vector<Key> keys, std::vector<GamepadButton> buttons) {
    // Replacing in place keeps the action's position, so a redefinition doesn't reorder a list
    // made from actions().
    if (ActionBinding* a = findMutable(name)) {
        a->keys = std::move(keys);
        a->buttons = std::move(buttons);
        return;
    }
    // Growing the vector may move its elements, so a pointer from find() must not be kept across a
    // define() that adds an action.
    actions_.push_back({std::move(name), std::move(keys), std::move(buttons)});
}

ActionBinding* ActionMap::findMutable(std::string_view name) {
    for (ActionBinding& a : actions_)
        if (a.name == name)
            return &a;
    return nullptr;
}

const ActionBinding* ActionMap::find(std::string_view name) const {
    for (const ActionBinding& a : actions_)
        if (a.name == name)
            return &a;
    return nullptr;
}

bool ActionMap::setKeys(std::string_view name, std::vector<Key> keys) {
    ActionBinding* a = findMutable(name);
    // An unknown name changes nothing; a setter doesn't create actions.
    if (a)
        a->keys = std::move(keys);
    return a != nullptr;
}

bool ActionMap::setButtons(std::string_view name, std::vector<GamepadButton> buttons) {
    ActionBinding* a = findMutable(name);
    if (a)
        a->buttons = std::move(buttons);
    return a != nullptr;
}

// Names are copied out, so the result stays valid after later rebinds. An action is listed once
// even if its keys repeat.
std::vector<std::string> ActionMap::actionsWithKey(Key key, std::string_view except) const {
    std::vector<std::string> out;
    for (const ActionBinding& a : actions_)
        if (a.name != except && std::find(a.keys.begin(), a.keys.end(), key) != a.keys.end())
            out.push_back(a.name);
    return out;
}

std::vector<std::string> ActionMap::actionsWithButton(GamepadButton button, std::string_view except) const {
    std::vector<std::string> out;
    for (const ActionBinding& a : actions_)
        if (a.name != except && std::find(a.buttons.begin(), a.buttons.end(), button) != a.buttons.end())
            out.push_back(a.name);
    return out;
}

} // namespace eng
