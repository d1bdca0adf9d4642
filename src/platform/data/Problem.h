#pragma once

#include <string>
#include <vector>

namespace eng {

/// One thing wrong with a content file: the file (relative to the asset folder), the JSON
/// pointer inside it ("/objects/2/components/0/fields/speed"; empty for the whole file) and why.
struct Problem {
    std::string file;
    std::string path;
    std::string reason;

    /// "file: path: reason", the line tools and logs print.
    std::string text() const { return file + ": " + (path.empty() ? std::string("/") : path) + ": " + reason; }
    bool operator==(const Problem&) const = default;
};

using Problems = std::vector<Problem>;

} // namespace eng
