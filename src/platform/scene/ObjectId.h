#pragma once

#include <cstdint>
#include <functional>

namespace eng {

/// Slot index plus generation; generation 0 means none. Stale ids never resolve.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    bool operator==(const ObjectId&) const = default;
    uint64_t key() const { return (uint64_t{generation} << 32) | index; }
};

} // namespace eng

template <> struct std::hash<eng::ObjectId> {
    size_t operator()(const eng::ObjectId& id) const noexcept { return std::hash<uint64_t>{}(id.key()); }
};
