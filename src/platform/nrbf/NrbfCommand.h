#pragma once

#include <filesystem>
#include <iosfwd>

namespace eng::nrbf {

/// "nrbf dump FILE": prints the file's record graph as JSON to out. Returns 0, or 1 with the
/// reason on err when the file cannot be read or is refused.
int runNrbfDump(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

/// "nrbf encode JSON OUT": writes the graph described by the JSON file (as dump prints it) to OUT,
/// atomically. Returns 0, or 1 with the reason on err.
int runNrbfEncode(const std::filesystem::path& json, const std::filesystem::path& output, std::ostream& err);

} // namespace eng::nrbf
