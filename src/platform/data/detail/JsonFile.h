#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/data/Problem.h"

namespace eng::detail {

/// Containers nested deeper than this are refused: the JSON library and the readers above it
/// recurse once per level, and no content file comes near it.
inline constexpr size_t kMaxJsonDepth = 128;

/// Reads and parses a JSON file; only a regular file is opened (a FIFO or a device would block).
/// Without a value, one problem naming `label` went to `sink`: the file cannot be read, is no
/// regular file, is no valid JSON (at the line and column), nests deeper than kMaxJsonDepth, or
/// holds a number beyond double range (both at the value's JSON pointer). Never throws.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, const std::string& label,
                                           Problems& sink);

/// The same for JSON text already in memory.
std::optional<nlohmann::json> parseJson(const std::string& text, const std::string& label, Problems& sink);

} // namespace eng::detail
