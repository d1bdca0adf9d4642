#pragma once

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace eng {

// Command-line checks that refuse what the option's type cannot hold (instead of wrapping or
// saturating it) and NaN or infinity, and say the accepted range in words. CLI11 puts the
// option's name in front of the message.

/// A whole number from `min` to `max`; `range` says that range for people ("0 to 2^63 - 1").
CLI::Validator wholeNumberIn(int64_t min, int64_t max, const std::string& range);
/// Any whole number a uint64_t holds.
CLI::Validator anyUnsigned64();
/// A finite number from `min` to `max` (both included); `expected` says that for people ("a
/// number from 0.0001 to 1").
CLI::Validator finiteNumberIn(double min, double max, const std::string& expected);
/// A name (of a folder, file or scene) that is not empty: an empty one would stand for the
/// option's default, so `--data-dir "$UNSET"` would reach the player's own saves.
CLI::Validator nonEmptyName();

} // namespace eng
