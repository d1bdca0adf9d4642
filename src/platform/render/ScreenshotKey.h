#pragma once

#include <filesystem>

#include "platform/scene/WorldSystem.h"

namespace eng {

class World;

/// F12 writes the finished frame as "screenshot-YYYYMMDD-HHMMSS.png" (a suffix when several
/// land in one second) into a folder, normally the data folder. Its dated names never clash
/// with captures other code saves under fixed names. Install with world.provide(std::make_unique<ScreenshotKey>(world, folder)).
class ScreenshotKey final : public WorldSystem {
public:
    ScreenshotKey(World& world, std::filesystem::path folder);
    void onInput(World& world) override;
    /// The file the last press asked for (empty before any).
    const std::filesystem::path& lastFile() const { return last_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path last_;
};

} // namespace eng
