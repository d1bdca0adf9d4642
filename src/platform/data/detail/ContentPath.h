#pragma once

#include <filesystem>
#include <string>

namespace eng::detail {

/// Where a content path (relative to an asset folder) leads: a regular file inside that folder,
/// or why it may not be used.
struct ContentPath {
    /// The file to open (the folder joined with the relative path); empty unless usable.
    std::filesystem::path file;
    /// Nothing at all is there (so another folder may be asked).
    bool missing = false;
    /// Why a file that is there may not be used: no regular file, or its resolved location (through
    /// a symbolic link) is outside the folder. Empty when usable or missing.
    std::string problem;

    bool usable() const { return !file.empty(); }
};

ContentPath resolveContentPath(const std::filesystem::path& folder, const std::filesystem::path& relative);

} // namespace eng::detail
