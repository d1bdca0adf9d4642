#pragma once

#include "platform/store/SafeFile.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

/// The user's data folder for an application: $XDG_DATA_HOME/<appName>, else
/// $HOME/.local/share/<appName>, else ./<appName>. Does not create it.
std::filesystem::path userDataFolder(std::string_view appName);

/// Creates the folder and its parents when missing.
std::optional<FileError> ensureFolder(const std::filesystem::path& folder);

} // namespace eng
