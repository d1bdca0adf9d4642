/*
 * Builds CLI11 validators that test an option's raw text: an empty return accepts it, any other
 * string is the error message. They leave the text unchanged, so converting it into the option's
 * variable remains CLI11's work.
 */
#include "platform/app/OptionChecks.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace eng {

namespace {

// The value as typed, cut short: a 300-digit number is not worth echoing whole.
std::string shown(const std::string& text) {
    constexpr size_t kMax = 32;
    return "'" + (text.size() > kMax ? text.substr(0, kMax) + "..." : text) + "'";
}

// from_chars stops at the first character it cannot use, so "12x" parses as 12 and only the ptr
// test refuses it. Overflow comes back in ec, and an unsigned T takes no minus sign, so "-1" is
// refused, not wrapped.
template <class T> bool parseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

CLI::Validator wholeNumberIn(int64_t min, int64_t max, const std::string& range) {
    std::string expected = "a whole number from " + range;
    // Captured by copy, because the validator outlives this call and its parameters.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            int64_t v = 0;
            if (!parseWhole(text, v) || v < min || v > max)
                return "expected " + expected + ", found " + shown(text);
            return {};
        },
        expected);
}

CLI::Validator anyUnsigned64() {
    std::string expected = "a whole number from 0 to 2^64 - 1";
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            uint64_t v = 0;
            if (!parseWhole(text, v))
                return "expected " + expected + ", found " + shown(text);
            return {};
        },
        expected);
}

CLI::Validator finiteNumberIn(double min, double max, const std::string& expected) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // from_chars also reads "inf" and "nan" as doubles, hence the isfinite test below.
            double v = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            // NaN compares false with everything, so it is refused by name, not by range.
            if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < min || v > max)
                return "expected " + expected + ", found " + shown(text);
            return {};
        },
        expected);
}

// Refuses only zero-length text; a single space passes.
CLI::Validator nonEmptyName() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return text.empty() ? "expected a name, found none (leave the option out for its default)" : "";
        },
        "");
}

} // namespace eng
