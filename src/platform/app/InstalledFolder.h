#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

/// The program's own file, from the kernel's link (empty when it cannot be read).
std::filesystem::path executablePath();

/// `<prefix>/share/<appName>` for a program installed as `<prefix>/bin/<program>`, when that
/// folder holds a build list (build.json): the installed assets. Empty otherwise, e.g. for a
/// program run from its build folder.
std::optional<std::filesystem::path> installedShareFolder(const std::filesystem::path& executable,
                                                          std::string_view appName);

} // namespace eng
