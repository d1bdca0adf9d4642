/*
 * Builds JSON pointer paths one step at a time and words value types for messages; each call
 * stands alone and keeps no state.
 */
#include "platform/data/detail/JsonPath.h"

#include <nlohmann/json.hpp>

namespace eng::detail {

std::string jsonPointer(const std::string& path, std::string_view key) {
    std::string out = path + "/";
    // Escaping in one pass keeps a freshly written '~' from being escaped again: the key "a/b~c"
    // comes out as "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string jsonPointer(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

const char* jsonKindName(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::null: return "null";
    case Type::boolean: return "true/false";
    case Type::number_integer:
    case Type::number_unsigned:
    case Type::number_float: return "a number";
    case Type::string: return "a string";
    case Type::array: return "an array";
    case Type::object: return "an object";
    // Reached by the library's binary and discarded values.
    default: return "something else";
    }
}

} // namespace eng::detail
