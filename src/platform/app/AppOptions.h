#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace eng {

/// What the command line asked of a game run. Sub-commands (tools) have their own options.
struct AppOptions {
    bool headless = false;
    bool offscreen = false;
    /// Frames to run before exiting; 0 means no limit.
    int64_t frames = 0;
    /// Game run time before exiting, in real (unscaled) seconds; 0 means no limit.
    double seconds = 0;
    uint64_t seed = 1;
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
};

} // namespace eng
