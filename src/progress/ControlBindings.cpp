/*
 * Keeps each action's keys and gamepad buttons in arrays indexed by the enum value, and moves them
 * between the defaults, the key-value store and the input's action map. Loading begins with the
 * defaults and replaces one list at a time; applying defines the actions and the steering axis.
 * The static queries define the map first if needed, so a scene can ask without a set-up call.
 * Rebinding changes only this object: the caller has to apply it to reach the input and save it to
 * reach the store.
 */
#include "progress/ControlBindings.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"

namespace {

using eng::GamepadButton;
using eng::Key;

using Action = ControlBindings::Action;
using Scene = ControlBindings::Scene;

// Indexed by Action, so the order must follow the enum. The names are also part of the stored
// keys, so changing one loses the bindings saved under the old name.
constexpr std::array<std::string_view, ControlBindings::kActions> kNames = {
    "jump", "fire", "pause", "left", "right", "back", "jet", "dive", "flap", "flip", "blink", "slam", "lift", "hop"};
constexpr std::array<std::string_view, ControlBindings::kActions> kLabels = {
    "Jump", "Fire", "Pause", "Steer left", "Steer right", "Back", "Jet",
    "Dive", "Flap", "Flip",  "Blink",      "Slam",        "Lift", "Hop"};
constexpr unsigned kRuns = Scene::Run | Scene::SkyRun | Scene::FlipRun;
// Also in enum order. Back carries all five scene bits, so it is compared with every other action
// when looking for conflicts, while Jump is compared only with actions live in Run.
constexpr std::array<unsigned, ControlBindings::kActions> kScenes = {
    Scene::Run,    Scene::Run,    kRuns,          Scene::ColourHop, Scene::ColourHop, kRuns | Scene::ColourHop | Scene::Menus,
    Scene::SkyRun, Scene::SkyRun, Scene::SkyRun,  Scene::FlipRun,   Scene::FlipRun,   Scene::FlipRun,
    Scene::FlipRun, Scene::FlipRun};

// Jump with "keys" gives "controls.jump.keys".
std::string storedKey(ControlBindings::Action a, std::string_view what) {
    return "controls." + std::string(ControlBindings::name(a)) + "." + std::string(what);
}

template <class T, class Name>
std::string joined(const std::vector<T>& items, Name name, std::string_view sep) {
    std::string out;
    for (const T& item : items) {
        if (!out.empty())
            out += sep;
        out += name(item);
    }
    return out;
}

// Parses a comma-separated list in order, dropping parts the parser does not know and values
// already taken. If it knows A and D but not an empty name, "A,,D,A" gives A and D.
template <class T, class Parse>
std::vector<T> split(std::string_view text, Parse parse) {
    std::vector<T> out;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        // With no comma left, find returns npos and substr takes the whole rest, so the last part
        // is still parsed before the loop ends.
        const std::string_view part = text.substr(0, comma);
        if (auto v = parse(part); v && std::find(out.begin(), out.end(), *v) == out.end())
            out.push_back(*v);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

} // namespace

std::string_view ControlBindings::name(Action a) { return kNames[at(a)]; }
std::string_view ControlBindings::label(Action a) { return kLabels[at(a)]; }
unsigned ControlBindings::scenes(Action a) { return kScenes[at(a)]; }

std::string_view ControlBindings::world(Action a) {
    const unsigned s = scenes(a);
    // Tests for equality, not for a bit, because Pause and Back are live in these runs too but
    // belong to no single world.
    return s == Scene::SkyRun ? "sky world" : s == Scene::FlipRun ? "flip world" : "";
}

// Space serves Jump, Jet and Flip at once, which is no conflict because their scene bits do not
// overlap. An action added here needs keys that are free in each scene where it is live.
ControlBindings ControlBindings::defaults() {
    ControlBindings b;
    b.keys[at(Action::Jump)] = {Key::Space, Key::Up};
    b.keys[at(Action::Fire)] = {Key::F, Key::Enter};
    b.keys[at(Action::Pause)] = {Key::P};
    b.keys[at(Action::SteerLeft)] = {Key::Left, Key::A};
    b.keys[at(Action::SteerRight)] = {Key::Right, Key::D};
    b.keys[at(Action::Back)] = {Key::Escape};
    b.buttons[at(Action::Jump)] = {GamepadButton::South};
    b.buttons[at(Action::Fire)] = {GamepadButton::West};
    b.buttons[at(Action::Pause)] = {GamepadButton::Start};
    b.buttons[at(Action::SteerLeft)] = {GamepadButton::DpadLeft};
    b.buttons[at(Action::SteerRight)] = {GamepadButton::DpadRight};
    b.buttons[at(Action::Back)] = {GamepadButton::East};
    b.keys[at(Action::Jet)] = {Key::Space, Key::Up};
    b.keys[at(Action::Dive)] = {Key::Down, Key::S};
    b.keys[at(Action::Flap)] = {Key::W};
    b.keys[at(Action::Flip)] = {Key::Space, Key::Up};
    b.keys[at(Action::Blink)] = {Key::Right, Key::D};
    b.keys[at(Action::Slam)] = {Key::Down, Key::S};
    b.keys[at(Action::Lift)] = {Key::E};
    b.keys[at(Action::Hop)] = {Key::W};
    b.buttons[at(Action::Jet)] = {GamepadButton::South};
    b.buttons[at(Action::Dive)] = {GamepadButton::DpadDown};
    b.buttons[at(Action::Flap)] = {GamepadButton::West};
    b.buttons[at(Action::Flip)] = {GamepadButton::South};
    b.buttons[at(Action::Blink)] = {GamepadButton::DpadRight};
    b.buttons[at(Action::Slam)] = {GamepadButton::DpadDown};
    b.buttons[at(Action::Lift)] = {GamepadButton::North};
    b.buttons[at(Action::Hop)] = {GamepadButton::West};
    return b;
}

ControlBindings ControlBindings::load(const eng::KeyValueStore& store) {
    ControlBindings b = defaults();
    for (Action a : kAll) {
        const std::string k = storedKey(a, "keys"), p = storedKey(a, "buttons");
        if (store.hasKey(k)) {
            auto keys = split<Key>(store.getString(k), [](std::string_view n) {
                auto key = eng::InputNames::keyNamed(n);
                // Filtering here keeps a stored value from binding a key the program reserves.
                return key && !reserved(*key) ? key : std::nullopt;
            });
            // An empty result leaves the defaults in place, so an action saved with no keys loads
            // with its default keys again.
            if (!keys.empty())
                b.keys[at(a)] = std::move(keys);
        }
        if (store.hasKey(p)) {
            // No button is reserved, so the name lookup serves as the parser directly.
            auto buttons = split<GamepadButton>(store.getString(p), eng::InputNames::buttonNamed);
            if (!buttons.empty())
                b.buttons[at(a)] = std::move(buttons);
        }
    }
    return b;
}

bool ControlBindings::save(eng::KeyValueStore& store) const {
    // Collects two entries per action, 28 in all, so that one call writes the whole set.
    std::vector<eng::KeyValueStore::Entry> entries;
    for (Action a : kAll) {
        entries.push_back({storedKey(a, "keys"), joined(keys[at(a)], eng::InputNames::key, ",")});
        entries.push_back({storedKey(a, "buttons"), joined(buttons[at(a)], eng::InputNames::button, ",")});
    }
    return store.setMany(entries);
}

void ControlBindings::apply(eng::Input& input) const {
    for (Action a : kAll)
        input.actions().define(std::string(name(a)), keys[at(a)], buttons[at(a)]);
    eng::InputAxisSettings h;
    h.name = "Horizontal";
    // The axis takes the same lists as the two steering actions, so a rebind changes both
    // together.
    h.negativeKeys = keys[at(Action::SteerLeft)];
    h.positiveKeys = keys[at(Action::SteerRight)];
    h.negativeButtons = buttons[at(Action::SteerLeft)];
    h.positiveButtons = buttons[at(Action::SteerRight)];
    h.gamepadAxis = 0;
    input.defineAxis(std::move(h));
}

void ControlBindings::ensureDefined(eng::World& world) {
    eng::Input& input = world.system<eng::InputSystem>().input();
    // Jump stands for the whole set, since apply defines all actions in one go. Once it is there
    // the store is not read again, which keeps later bindings from being overwritten.
    if (input.actions().find(name(Action::Jump)))
        return;
    const eng::KeyValueStore* store = world.find<eng::KeyValueStore>();
    (store ? load(*store) : defaults()).apply(input);
}

bool ControlBindings::pressed(eng::World& world, Action a) {
    ensureDefined(world);
    return world.system<eng::InputSystem>().input().getActionDown(name(a));
}

ControlBindings ControlBindings::current(eng::World& world) {
    ensureDefined(world);
    const eng::ActionMap& map = world.system<eng::InputSystem>().input().actions();
    // The defaults remain only for actions the map does not hold.
    ControlBindings b = defaults();
    for (Action a : kAll)
        if (const eng::ActionBinding* binding = map.find(name(a))) {
            b.keys[at(a)] = binding->keys;
            b.buttons[at(a)] = binding->buttons;
        }
    return b;
}

// Replaces the whole list, so Jump on Space or Up answers to F alone once bound to F. That call
// returns Fire, which also uses F in the run; Fire keeps its binding. Testing for a reserved key
// is left to the caller.
std::vector<ControlBindings::Action> ControlBindings::bindKey(Action a, Key key) {
    keys[at(a)] = {key};
    std::vector<Action> out;
    for (Action other : kAll)
        if (other != a && (scenes(a) & scenes(other)) &&
            std::find(keys[at(other)].begin(), keys[at(other)].end(), key) != keys[at(other)].end())
            out.push_back(other);
    return out;
}

// Works like bindKey and leaves the action's keys alone. Binding Jump to West returns Fire but not
// Flap, which uses West only in the sky run.
std::vector<ControlBindings::Action> ControlBindings::bindButton(Action a, GamepadButton button) {
    buttons[at(a)] = {button};
    std::vector<Action> out;
    for (Action other : kAll)
        if (other != a && (scenes(a) & scenes(other)) &&
            std::find(buttons[at(other)].begin(), buttons[at(other)].end(), button) != buttons[at(other)].end())
            out.push_back(other);
    return out;
}

// Compares the full key and button lists, where the bind methods test only the input just set. An
// action that clashes on both is listed once, and the defaults give an empty result for each
// action.
std::vector<ControlBindings::Action> ControlBindings::conflicts(Action a) const {
    std::vector<Action> out;
    for (Action other : kAll) {
        // A key may do one thing in one scene and another elsewhere.
        if (other == a || !(scenes(a) & scenes(other)))
            continue;
        const auto& ok = keys[at(other)];
        const auto& ob = buttons[at(other)];
        const bool key = std::any_of(keys[at(a)].begin(), keys[at(a)].end(),
                                     [&](Key k) { return std::find(ok.begin(), ok.end(), k) != ok.end(); });
        const bool button = std::any_of(buttons[at(a)].begin(), buttons[at(a)].end(), [&](GamepadButton b) {
            return std::find(ob.begin(), ob.end(), b) != ob.end();
        });
        if (key || button)
            out.push_back(other);
    }
    return out;
}

std::string ControlBindings::keysText(Action a) const {
    const std::string s = joined(keys[at(a)], eng::InputNames::key, " or ");
    return s.empty() ? "none" : s;
}

std::string ControlBindings::buttonsText(Action a) const {
    const std::string s = joined(buttons[at(a)], eng::InputNames::button, " or ");
    return s.empty() ? "none" : s;
}

bool ControlBindings::reserved(Key key) {
    switch (key) {
    // Unknown counts as reserved, so load drops it from stored lists as well.
    case Key::Unknown:
    case Key::M:
    case Key::F3:
    case Key::F7:
    case Key::F8:
    case Key::F9:
    case Key::F10:
    case Key::F11:
    case Key::F12:
    case Key::PageUp:
    case Key::PageDown:
        return true;
    default:
        return false;
    }
}
