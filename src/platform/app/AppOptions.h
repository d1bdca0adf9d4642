#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

/// What the command line asked of a game run. Sub-commands (tools) have their own options.
struct AppOptions {
    bool headless = false;
    bool offscreen = false;
    /// Frames to run before exiting; 0 means no limit.
    int64_t frames = 0;
    /// Game run time before exiting, in real (unscaled) seconds; 0 means no limit.
    double seconds = 0;
    /// Seed of the world's random source. Headless and offscreen runs keep 1 unless told; a
    /// windowed launch without --seed draws a fresh one and logs it, so the run can be replayed.
    uint64_t seed = 1;
    bool seedGiven = false;
    double frameDelta = 1.0 / 60.0;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    /// Scene to start in by name; empty starts at build index 0.
    std::string scene;
    std::filesystem::path screenshot;
    int width = 1280, height = 720;
    bool debugOverlay = false;
    std::string ads = "ready";
    std::string leaderboard = "ok";
    /// Shifts the device clock by this many seconds (checks of wall-clock timers).
    double clockOffsetSeconds = 0;
    /// Buttons to press, "NAME" or "NAME@SECONDS", in order.
    std::vector<std::string> clicks;
    /// Start as if a gamepad were plugged in: the menus show its focus from the first frame.
    bool gamepad = false;
    /// Let the auto-player of a play mode press the controls.
    bool autoplay = false;
    int autoplayRuns = 1;
    /// A score after which an auto-player that can play on for ever stops on purpose.
    int autoplayTargetScore = 60;
    /// The mode the auto-player plays; empty: the mode of the start scene.
    std::string autoplayMode;
    /// Where the run's outcome goes as JSON at exit; empty: nowhere.
    std::filesystem::path summary;
    /// Where the run's recording goes at exit; empty: nowhere.
    std::filesystem::path record;
    /// A recording to re-simulate instead of playing; empty: play.
    std::filesystem::path replay;
};

} // namespace eng
