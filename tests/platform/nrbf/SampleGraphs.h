#pragma once

#include "platform/nrbf/Graph.h"

#include <string>
#include <vector>

namespace samples {

inline const std::string library = "Models, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// A root record holding an array of records and a field that refers to one element of it.
eng::nrbf::Graph models(const std::vector<std::string>& names, int selected);

/// One of each thing the codec carries: every primitive type, nulls alone and in runs, shared strings,
/// object, string and primitive arrays, a system class, a value-type object inline, a jagged array.
eng::nrbf::Graph everything();

} // namespace samples
