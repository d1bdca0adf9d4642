#pragma once

#include <string_view>

#include "platform/scene/Fields.h"

namespace eng {

/// How Rigidbody::addForce turns its vector into a velocity change at the next step
/// (dt = the physics step, m = mass).
enum class ForceMode {
    Force,          ///< Δv = F·dt/m
    Acceleration,   ///< Δv = a·dt
    Impulse,        ///< Δv = J/m
    VelocityChange, ///< Δv = v
};

template <> struct EnumNames<ForceMode> {
    static constexpr std::string_view names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
};

} // namespace eng
