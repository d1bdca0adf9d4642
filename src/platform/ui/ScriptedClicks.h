#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/WorldSystem.h"

namespace eng {

class Button;

/// One press a run is told to make: the button whose object name or bound operation is `name`,
/// at game time `at` seconds or, without a time, as soon as one is pressable.
struct ScriptedClick {
    std::string name;
    std::optional<double> at;

    /// Parses "NAME" or "NAME@SECONDS"; nullopt (with the reason in error) for an empty name or a
    /// time that is not a non-negative number.
    static std::optional<ScriptedClick> parse(std::string_view text, std::string& error);
};

/// Presses buttons for runs driven from outside (tests, checks, demos). The clicks wait in the
/// order given: the first is pressed once its time has come and an interactable button matches,
/// then the next is considered, at most one a frame, so a click meant for the next screen waits
/// for that screen. Each press is logged.
class ScriptedClicks final : public WorldSystem {
public:
    explicit ScriptedClicks(World&) {}

    void add(ScriptedClick click) { queue_.push_back(std::move(click)); }
    /// Clicks not pressed yet, in order.
    const std::deque<ScriptedClick>& pending() const { return queue_; }
    std::size_t pressed() const { return pressed_; }

    /// The first interactable button (in creation order) named `name` or bound to an operation
    /// of that name; nullptr when none.
    static Button* findButton(World& world, std::string_view name);

    void onInput(World& world) override;

private:
    std::deque<ScriptedClick> queue_;
    std::size_t pressed_ = 0;
};

} // namespace eng
