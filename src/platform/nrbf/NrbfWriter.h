#pragma once

#include "platform/nrbf/Graph.h"

#include <optional>
#include <string>

namespace eng::nrbf {

/// The bytes of a graph or the reason it cannot be written.
struct WriteResult {
    std::string bytes;
    std::optional<Error> error;
    explicit operator bool() const { return !error; }
};

/// Lays the part of the graph reachable from its root out as the standard serializer of the format
/// does: header, a library record before the first object that needs it, the first object of each
/// class with its member names and types and later ones by class id, objects in first-encounter
/// breadth-first order with the ids that serializer assigns, strings inline on first use and by
/// reference after, runs of nulls in arrays, message end. Refuses a graph whose values do not fit
/// their declared types. Any thread.
WriteResult writeNrbf(const Graph& graph);

} // namespace eng::nrbf
