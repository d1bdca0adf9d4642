/*
 * Words a wrong-kind problem from the expected text and the found value's kind, then passes it to
 * problem().
 */
#include "platform/data/detail/FileContext.h"

#include <nlohmann/json.hpp>

#include "platform/data/detail/JsonPath.h"

namespace eng::detail {

void FileContext::wrongKind(std::string path, const std::string& expected, const nlohmann::json& found) {
    problem(std::move(path), "wrong kind: expected " + expected + ", found " + jsonKindName(found));
}

} // namespace eng::detail
