#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputTypes.h"

namespace eng {
class Input;
class KeyValueStore;
class World;
} // namespace eng

/// The player's controls for both modes and the run's worlds: each action's keys and gamepad
/// buttons, stored under keys of our own ("controls.<action>.keys" / ".buttons", names as
/// InputNames gives them) and defined in the input's action map, where the game's controls read
/// them.
class ControlBindings {
public:
    enum class Action {
        Jump, Fire, Pause, SteerLeft, SteerRight, Back,
        // The sky world's.
        Jet, Dive, Flap,
        // The flip world's.
        Flip, Blink, Slam, Lift, Hop
    };
    static constexpr std::size_t kActions = 14;
    static constexpr std::array<Action, kActions> kAll = {
        Action::Jump, Action::Fire,  Action::Pause, Action::SteerLeft, Action::SteerRight, Action::Back, Action::Jet,
        Action::Dive, Action::Flap,  Action::Flip,  Action::Blink,     Action::Slam,       Action::Lift, Action::Hop};

    /// Where an action is live: two actions can share a key only where both are.
    enum Scene : unsigned { Run = 1, SkyRun = 2, FlipRun = 4, ColourHop = 8, Menus = 16 };

    /// The action's name in the input's action map and in the stored keys.
    static std::string_view name(Action a);
    /// What a player reads: "Jump", "Steer left", "Jet".
    static std::string_view label(Action a);
    /// The world an action belongs to ("sky world", "flip world"); empty for the actions of every
    /// mode.
    static std::string_view world(Action a);
    /// The scenes the action is live in (Scene bits).
    static unsigned scenes(Action a);

    std::array<std::vector<eng::Key>, kActions> keys;
    std::array<std::vector<eng::GamepadButton>, kActions> buttons;

    /// Space or Up jumps, F or Enter fires, P pauses, the arrows or A/D steer, Escape goes back;
    /// on a gamepad A jumps, X fires, Start pauses, the d-pad steers, B goes back. The worlds'
    /// main action (JET, FLIP) is on Space/Up and A like the jump, and the others on keys and
    /// pad buttons of the same direction: DIVE and SLAM Down/S (d-pad down), BLINK Right/D
    /// (d-pad right), FLAP and HOP W (X), LIFT E (Y).
    static ControlBindings defaults();
    /// The stored bindings; an action whose stored value is absent or names nothing known keeps
    /// its defaults.
    static ControlBindings load(const eng::KeyValueStore& store);
    /// Returns false when the store could not write.
    bool save(eng::KeyValueStore& store) const;
    /// Defines the actions in the input's map, and the "Horizontal" axis from the steering keys,
    /// buttons and the left stick.
    void apply(eng::Input& input) const;

    /// The world input's bindings are defined (from the store, else the defaults) the first time
    /// one of these is asked; afterwards they are what the options screen last applied.
    static void ensureDefined(eng::World& world);
    /// The action's key or button was pressed this frame.
    static bool pressed(eng::World& world, Action a);
    /// The bindings the world's input holds now.
    static ControlBindings current(eng::World& world);

    /// Makes `key` the action's one key. Returns the other actions live in a scene with it that
    /// it also triggers (a conflict the screen warns about; the binding stays).
    std::vector<Action> bindKey(Action a, eng::Key key);
    std::vector<Action> bindButton(Action a, eng::GamepadButton button);
    /// Other actions live in a scene with `a` sharing a key or a button with it.
    std::vector<Action> conflicts(Action a) const;

    /// "Space or Up"; "none" when unbound.
    std::string keysText(Action a) const;
    /// "A"; "none" when unbound.
    std::string buttonsText(Action a) const;

    /// Keys the program keeps for itself (overlay, volume, mute, fullscreen, screenshot): not
    /// offered for binding.
    static bool reserved(eng::Key key);

private:
    static std::size_t at(Action a) { return static_cast<std::size_t>(a); }
};
