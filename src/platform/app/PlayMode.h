#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

class GameObject;
class World;
struct AppOptions;

/// One way of playing the program offers: which scenes belong to it, its auto-player and the
/// summary of a run that ends in one of its scenes.
struct PlayMode {
    std::string name;
    /// Whether a scene (by name) belongs to the mode; unset: every scene no other mode claims.
    std::function<bool(std::string_view scene)> owns;
    /// Starts the mode's auto-player once the start scene is loaded (--autoplay).
    std::function<void(World&, const AppOptions&)> autoplay;
    /// What of the auto-player's object only watches the run (a tally for the summary): a replay
    /// of an auto-played run puts it on the object standing in for the auto-player, before the
    /// recorded presses.
    std::function<void(World&, GameObject&)> watchers;
    /// The run's outcome as JSON text (--summary), for a run that ends in one of the mode's scenes.
    std::function<std::string(World&)> summary;
    /// How a run that ends in one of the mode's scenes ended, in a few words from the game's
    /// state (level, outcome, score, coins): a recording keeps it and its replay must end alike.
    std::function<std::string(World&)> outcome;
    /// What the mode's auto-player says of the run (its tally), kept in a recording so the
    /// replay's summary, with no auto-player, can say it too.
    std::function<std::string(World&)> driverReport;
};

} // namespace eng
