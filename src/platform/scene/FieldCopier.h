#pragma once

#include <functional>
#include <variant>
#include <vector>

#include "platform/scene/Fields.h"

namespace eng {

/// Copies the declared fields of one component onto another of the same type. References pass
/// through `remap`, which turns a source target into the copy's target (or keeps it).
class FieldCopier {
public:
    using Remap = std::function<Object*(Object*)>;
    static void copy(Component& from, Component& to, const Remap& remap);
};

} // namespace eng
