#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/data/Problem.h"

namespace eng {
class ContentLibrary;
class Object;
} // namespace eng

namespace eng::detail {

/// What the readers of one scene or template file share: the library, where problems go, and the
/// objects and components by their ids in the file.
struct FileContext {
    ContentLibrary& library;
    const std::string& label;
    Problems& sink;
    std::map<int64_t, Object*> ids;

    void problem(std::string path, std::string reason) { sink.push_back({label, std::move(path), std::move(reason)}); }
    /// "wrong kind: expected <expected>, found <what found is>".
    void wrongKind(std::string path, const std::string& expected, const nlohmann::json& found);
};

} // namespace eng::detail
