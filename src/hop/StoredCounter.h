#pragma once

#include <cstdint>
#include <string_view>

namespace eng {
class KeyValueStore;
}

/// Counters in the key-value store that only grow (gems, games, launches, gifts): additions
/// saturate at the int32 limits instead of wrapping into a negative count.
class StoredCounter {
public:
    /// a + b clamped to the int32 range.
    static std::int32_t saturatingAdd(std::int32_t a, std::int64_t b);
    /// Stores the stored value (absent: 0) plus amount, saturated; returns the new value.
    static std::int32_t add(eng::KeyValueStore& store, std::string_view key, std::int64_t amount);
};
