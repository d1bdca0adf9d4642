#pragma once

#include "platform/nrbf/Graph.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng::nrbf {

/// The graph as JSON text: {"root": id, "objects": [...]}, every object with the id it had in its
/// stream (a value-type object whose id repeats an earlier one's gets a fresh negative id), values
/// as plain JSON where the declared type says what they are, {"Int32": 5} where it does not,
/// {"ref": id} for objects and null for null. Floats that JSON cannot write (NaN, infinities)
/// appear as "0x" and their bits.
std::string graphToJson(const Graph& graph);

/// Reads the JSON that graphToJson writes; ids are labels that refs name.
std::optional<Error> graphFromJson(std::string_view json, Graph& out);

} // namespace eng::nrbf
