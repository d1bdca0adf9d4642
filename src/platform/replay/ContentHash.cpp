/*
 * Collects the .json files under a folder and folds their relative paths and contents into one
 * Hash64 value.
 */
#include "platform/replay/ContentHash.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/replay/Hash64.h"
#include "platform/store/SafeFile.h"

namespace eng {

uint64_t ContentHash::ofFolder(const std::filesystem::path& assets) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(assets, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(std::filesystem::relative(it->path(), assets, ec).generic_string());
    // Directory iteration has no specified order; without the sort, equal folders could give
    // different values.
    std::sort(files.begin(), files.end());
    Hash64 h;
    std::string bytes;
    for (const std::string& f : files) {
        // text feeds the length first, so "ab" then "c" is not the same input as "a" then "bc".
        h.text(f);
        if (readWholeFile(assets / f, bytes))
            bytes = "(unreadable)";
        h.text(bytes);
    }
    return h.value();
}

} // namespace eng
