/*
 * Takes the first environment variable that is set and builds the path from it; nothing is created
 * or checked on disk.
 */
#include "platform/app/DataFolder.h"

#include <cstdlib>
#include <string>

namespace eng {

std::filesystem::path defaultDataFolder(std::string_view appName) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Set but empty counts as unset.
    if (xdg && *xdg)
        return std::filesystem::path(xdg) / std::string(appName);
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / std::string(appName);
    return std::filesystem::current_path() / (std::string(appName) + "-data");
}

} // namespace eng
