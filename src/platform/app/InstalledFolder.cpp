/*
 * Locates installed assets from the program's own path; a filesystem error while reading the link
 * or testing the build list gives an empty result, not an exception.
 */
#include "platform/app/InstalledFolder.h"

#include <system_error>

namespace eng {

std::filesystem::path executablePath() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

std::optional<std::filesystem::path> installedShareFolder(const std::filesystem::path& executable,
                                                          std::string_view appName) {
    // With appName "game", /opt/x/bin/game gives /opt/x/share/game: the first parent_path drops
    // the file name, the second drops bin.
    if (executable.empty() || !executable.has_parent_path())
        return std::nullopt;
    // bin/ and share/ side by side under one prefix, wherever the prefix was put.
    std::filesystem::path share = executable.parent_path().parent_path() / "share" / appName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(share / "build.json", ec))
        return std::nullopt;
    return share.lexically_normal();
}

} // namespace eng
