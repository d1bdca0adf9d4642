#pragma once

#include <cstdint>

namespace eng {

class World;

/// A fingerprint of a world's state: every live object's activity and local placement (position,
/// rotation, scale, bit for bit) in creation order, and every stored value. Reading it changes
/// nothing. The stored values are read again only after a write to the store.
class StateHasher {
public:
    uint64_t hash(World& world);

private:
    uint64_t storeHash_ = 0;
    uint64_t storeChanges_ = ~uint64_t{0};
    const void* store_ = nullptr;
};

} // namespace eng
