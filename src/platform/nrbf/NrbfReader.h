#pragma once

#include "platform/nrbf/Graph.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace eng::nrbf {

/// Bounds on what one stream may make the reader build.
struct ReadLimits {
    int maxDepth = 64;                     ///< nesting of value-type objects inside one another
    std::size_t maxValues = std::size_t{1} << 20; ///< members and array elements in the whole graph
};

/// A graph or the reason the stream was refused.
struct ReadResult {
    Graph graph;
    std::optional<Error> error;
    explicit operator bool() const { return !error; }
};

/// Reads one stream: header, records, message end, nothing after. Accepts the record kinds a
/// standard serializer writes for classes, single-dimension and jagged arrays, strings and
/// primitives; refuses method calls, multi-dimension arrays, unknown codes, references to missing
/// objects, invalid UTF-8 and every count or length larger than the bytes left. Never instantiates
/// anything the stream names. Any input, any thread; no allocation beyond the limits.
ReadResult readNrbf(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

} // namespace eng::nrbf
