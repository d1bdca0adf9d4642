/*
 * Adds to stored int32 counters by working in 64 bits and clamping the result to the int32 range.
 */
#include "hop/StoredCounter.h"

#include <algorithm>
#include <limits>

#include "platform/store/KeyValueStore.h"

std::int32_t StoredCounter::saturatingAdd(std::int32_t a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // |b| is clamped first so the sum itself cannot overflow.
    const std::int64_t step = std::clamp<std::int64_t>(b, lo - hi, hi - lo);
    // The clamped step can still span the whole range, so the result is unaffected: 2147483600
    // plus 100 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + step, lo, hi));
}

std::int32_t StoredCounter::add(eng::KeyValueStore& store, std::string_view key, std::int64_t amount) {
    const std::int32_t value = saturatingAdd(store.getInt(key, 0), amount);
    store.setInt(key, value);
    return value;
}
