#pragma once

#include <cstddef>

namespace eng::physics_detail {

/// Points Bullet's allocations at a small-block heap of its own: a collider or body switched off
/// and on again (a pooled object) rebuilds its Bullet objects, and these then reuse freed blocks
/// instead of asking the system heap each time. Process-wide and never undone; blocks Bullet made
/// before it still go back to the system heap.
class BulletHeap {
public:
    /// Once per process, before the first Bullet object of a physics world.
    static void install();
    /// Calls the heap has made to the system heap so far (for tests and benches).
    static std::size_t systemAllocations();
};

} // namespace eng::physics_detail
