/*
 * Works out where an application's data belongs from the environment, and creates such a folder on
 * request. Finding the path touches no disk; ensureFolder() does, and reports failure by value
 * instead of throwing.
 */
#include "platform/store/DataFolder.h"

#include <cstdlib>
#include <system_error>

namespace eng {

std::filesystem::path userDataFolder(std::string_view appName) {
    // An empty or relative XDG value is to be ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / appName;
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / appName;
    return std::filesystem::path(".") / appName;
}

std::optional<FileError> ensureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return FileError{folder, "create folder", ec.message(), ec.value()};
    // There is no system error behind this refusal, so its code is 0.
    if (!std::filesystem::is_directory(folder, ec))
        return FileError{folder, "create folder", "exists and is not a folder", 0};
    return std::nullopt;
}

} // namespace eng
