#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng::detail {

/// Reads and parses a JSON file. Without a value, `error` says why ("cannot read the file" or
/// "invalid JSON: ..." without the library's exception prefix).
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string& error);

} // namespace eng::detail
