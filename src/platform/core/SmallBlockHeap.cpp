#include "platform/core/SmallBlockHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BZ_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define BZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define BZ_POISON(p, n) ((void)(p), (void)(n))
#define BZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng {

SmallBlockHeap::~SmallBlockHeap() {
    for (const Slab& s : slabs_) {
        BZ_UNPOISON(reinterpret_cast<void*>(s.start), kSlabBytes);
        std::free(reinterpret_cast<void*>(s.start));
    }
}

std::size_t SmallBlockHeap::slabClassOf(const void* p) const {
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
    for (std::size_t off = (kSlabBytes / size - 1) * size;; off -= size) {
        auto* b = reinterpret_cast<FreeBlock*>(start + off);
        b->next = head_[c];
        head_[c] = b;
        ++spare_[c];
        BZ_POISON(b, size);
        if (off == 0)
            break;
    }
    return true;
}

void* SmallBlockHeap::allocate(std::size_t n) {
    if (n == 0)
        n = 1;
    const std::size_t c = classOf(n);
    std::lock_guard lock(mutex_);
    if (n > kLargest) {
        ++systemAllocations_;
        return std::malloc(n);
    }
    if (!head_[c] && !cutSlab(c))
        return nullptr;
    FreeBlock* b = head_[c];
    BZ_UNPOISON(b, bytesOf(c));
    head_[c] = b->next;
    --spare_[c];
    return b;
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
    auto* b = static_cast<FreeBlock*>(p);
    b->next = head_[c];
    head_[c] = b;
    ++spare_[c];
    // A spare block is out of bounds to the address sanitizer, as a freed one would be.
    BZ_POISON(b, bytesOf(c));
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
    for (std::size_t k : spare_)
        n += k;
    return n;
}

} // namespace eng
