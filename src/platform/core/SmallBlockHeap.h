#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/core/BlockFreeList.h"

namespace eng {

/// A heap for the small blocks a library makes and frees all the time (Bullet's proxies and
/// shapes, SQLite's statement registers): blocks of a few sizes, cut from slabs, kept on free lists
/// when freed and handed out again, so that a steady game stops calling the system heap. Blocks
/// above kLargest, and any pointer not cut from a slab, go to the system heap as usual, so a block
/// the system heap made before the library was pointed here is still freed correctly. Slabs are
/// never given back: a heap holds its peak of small blocks. Safe from any thread.
class SmallBlockHeap {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kSlabBytes = 16 * 1024;

    SmallBlockHeap() = default;
    SmallBlockHeap(const SmallBlockHeap&) = delete;
    SmallBlockHeap& operator=(const SmallBlockHeap&) = delete;
    /// Frees the slabs: only when no block of this heap is still in use.
    ~SmallBlockHeap();

    /// At least n bytes, aligned to 16; null only when the system is out of memory.
    void* allocate(std::size_t n);
    /// p from allocate or reallocate of this heap, or from the system heap; null does nothing.
    void release(void* p) noexcept;
    /// Keeps the first min(old size, n) bytes; null when out of memory (p stays valid then).
    void* reallocate(void* p, std::size_t n);
    /// Bytes usable at p (at least what was asked for).
    std::size_t usableSize(const void* p) const;

    /// Slabs cut so far and blocks waiting on the free lists (for tests and benches).
    std::size_t slabs() const;
    std::size_t spareBlocks() const;
    /// Calls made to the system heap for blocks (slabs, large blocks, their reallocations).
    std::size_t systemAllocations() const;

private:
    static constexpr std::size_t kClasses = kLargest / kGranule;
    static std::size_t classOf(std::size_t n) { return (n + kGranule - 1) / kGranule - 1; }
    static std::size_t bytesOf(std::size_t c) { return (c + 1) * kGranule; }
    /// The class of the slab p was cut from, or kClasses when p is not from a slab.
    std::size_t slabClassOf(const void* p) const;
    bool cutSlab(std::size_t c);

    mutable std::mutex mutex_;
    BlockFreeList free_[kClasses];
    /// Slab starts in address order, each with its block class.
    struct Slab {
        std::uintptr_t start;
        std::size_t cls;
    };
    std::vector<Slab> slabs_;
    std::size_t systemAllocations_ = 0;
};

} // namespace eng
