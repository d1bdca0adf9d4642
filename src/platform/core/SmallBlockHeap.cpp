/*
 * Serves requests up to kLargest from per-size free lists, refilled by cutting 16 KiB slabs, and
 * passes larger ones to malloc. Blocks carry no header: release, usableSize and reallocate learn a
 * block's size by rounding its address down to a slab start and looking that up in the sorted
 * slabs_. A pointer with no such slab belongs to the system heap. One non-recursive mutex guards
 * the lists, slabs_ and the counter; slabClassOf and cutSlab expect it to be held already.
 */
#include "platform/core/SmallBlockHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace eng {

SmallBlockHeap::~SmallBlockHeap() {
    // Emptied first, so the sanitizer sees whole slabs go back (no block in them poisoned).
    for (std::size_t c = 0; c < kClasses; ++c)
        while (free_[c].pop(bytesOf(c))) {
        }
    for (const Slab& s : slabs_)
        std::free(reinterpret_cast<void*>(s.start));
}

std::size_t SmallBlockHeap::slabClassOf(const void* p) const {
    // Slabs are aligned to their own power-of-two size, so clearing the low 14 bits of a block's
    // address gives its slab start: 0x14050 becomes 0x14000.
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kSlabBytes} - 1);
    auto it = std::lower_bound(slabs_.begin(), slabs_.end(), start,
                               [](const Slab& s, std::uintptr_t at) { return s.start < at; });
    return it != slabs_.end() && it->start == start ? it->cls : kClasses;
}

bool SmallBlockHeap::cutSlab(std::size_t c) {
    void* mem = std::aligned_alloc(kSlabBytes, kSlabBytes);
    ++systemAllocations_;
    if (!mem)
        return false;
    const auto start = reinterpret_cast<std::uintptr_t>(mem);
    auto at = std::lower_bound(slabs_.begin(), slabs_.end(), start,
                               [](const Slab& s, std::uintptr_t a) { return s.start < a; });
    slabs_.insert(at, Slab{start, c});
    // Threaded back to front, so blocks go out in address order.
    const std::size_t size = bytesOf(c);
    // For 48-byte blocks 341 fit, so off runs from 16320 down to 0 and the last 16 bytes stay
    // unused. off is unsigned, so the loop has to leave at 0 before subtracting.
    for (std::size_t off = (kSlabBytes / size - 1) * size;; off -= size) {
        free_[c].push(reinterpret_cast<void*>(start + off), size);
        if (off == 0)
            break;
    }
    return true;
}

void* SmallBlockHeap::allocate(std::size_t n) {
    if (n == 0)
        n = 1;
    // Rounds up to a granule: 17 gives class 1, which is 32 bytes. Above kLargest the class can be
    // out of range and must not index free_.
    const std::size_t c = classOf(n);
    std::lock_guard lock(mutex_);
    if (n > kLargest) {
        ++systemAllocations_;
        return std::malloc(n);
    }
    if (free_[c].empty() && !cutSlab(c))
        return nullptr;
    return free_[c].pop(bytesOf(c));
}

void SmallBlockHeap::release(void* p) noexcept {
    if (!p)
        return;
    std::lock_guard lock(mutex_);
    const std::size_t c = slabClassOf(p);
    if (c == kClasses) {
        std::free(p);
        return;
    }
    free_[c].push(p, bytesOf(c));
}

std::size_t SmallBlockHeap::usableSize(const void* p) const {
    if (!p)
        return 0;
    std::lock_guard lock(mutex_);
    const std::size_t c = slabClassOf(p);
    return c == kClasses ? malloc_usable_size(const_cast<void*>(p)) : bytesOf(c);
}

void* SmallBlockHeap::reallocate(void* p, std::size_t n) {
    if (!p)
        return allocate(n);
    const std::size_t have = usableSize(p);
    // The lock is held in short scopes because usableSize, allocate and release each take mutex_
    // themselves.
    const bool small = [&] {
        std::lock_guard lock(mutex_);
        return slabClassOf(p) != kClasses;
    }();
    if (!small && n > kLargest) {
        {
            std::lock_guard lock(mutex_);
            ++systemAllocations_;
        }
        return std::realloc(p, n);
    }
    // With have at 64, sizes 49 to 64 stay in place; 48 moves to a smaller block, so shrinking can
    // also return null.
    if (small && n <= have && n > have - kGranule)
        return p; // same class
    void* q = allocate(n);
    if (!q)
        return nullptr;
    std::memcpy(q, p, std::min(have, n));
    release(p);
    return q;
}

std::size_t SmallBlockHeap::slabs() const {
    std::lock_guard lock(mutex_);
    return slabs_.size();
}

std::size_t SmallBlockHeap::systemAllocations() const {
    std::lock_guard lock(mutex_);
    return systemAllocations_;
}

std::size_t SmallBlockHeap::spareBlocks() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const BlockFreeList& l : free_)
        n += l.size();
    return n;
}

} // namespace eng
