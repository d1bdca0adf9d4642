#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace eng::detail {

/// `path` extended by one JSON pointer step: a key (with '~' and '/' escaped) or an index.
std::string jsonPointer(const std::string& path, std::string_view key);
std::string jsonPointer(const std::string& path, size_t index);

/// What a value is, for messages: "a string", "an array", "true/false", ...
const char* jsonKindName(const nlohmann::json& value);

} // namespace eng::detail
