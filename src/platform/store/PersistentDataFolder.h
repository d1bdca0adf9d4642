#pragma once

#include <filesystem>
#include <string_view>
#include <utility>

namespace eng {

/// The folder where game code keeps its own files (saves, screenshots): a service of the World,
/// so components reach it as `world().find<PersistentDataFolder>()`. Tests point it at a
/// temporary folder.
class PersistentDataFolder {
public:
    explicit PersistentDataFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& path() const { return folder_; }
    /// A file directly inside the folder.
    std::filesystem::path file(std::string_view name) const { return folder_ / name; }

private:
    std::filesystem::path folder_;
};

} // namespace eng
