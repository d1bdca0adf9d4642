#include "platform/physics/detail/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>
#include <mutex>

#include "platform/core/SmallBlockHeap.h"

namespace eng::physics_detail {
namespace {

// Never destroyed: Bullet objects of static lifetime may be freed at the very end.
SmallBlockHeap& heap() {
    static SmallBlockHeap* h = new SmallBlockHeap;
    return *h;
}

void* bulletAlloc(size_t n) { return heap().allocate(n); }
void bulletFree(void* p) { heap().release(p); }

} // namespace

void BulletHeap::install() {
    static std::once_flag once;
    // Bullet aligns what this gives it and hands back the same pointer to free.
    std::call_once(once, [] { btAlignedAllocSetCustom(bulletAlloc, bulletFree); });
}

std::size_t BulletHeap::systemAllocations() { return heap().systemAllocations(); }

} // namespace eng::physics_detail
