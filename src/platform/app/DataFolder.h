#pragma once

#include <filesystem>
#include <string_view>

namespace eng {

/// The per-user folder where an application keeps its saves and logs:
/// $XDG_DATA_HOME/<app>, else ~/.local/share/<app>, else ./<app>-data.
std::filesystem::path defaultDataFolder(std::string_view appName);

} // namespace eng
