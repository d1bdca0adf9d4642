#include "platform/routine/RoutineFramePool.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BZ_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define BZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define BZ_POISON(p, n) ((void)(p), (void)(n))
#define BZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng {
namespace {

constexpr std::size_t kClasses = RoutineFramePool::kLargest / RoutineFramePool::kGranule;

struct FreeBlock {
    FreeBlock* next;
};

// Per thread: a frame is usually made and ended on the main thread, but nothing stops a routine
// function from being called elsewhere. A block freed on another thread joins that thread's list.
// Set once this thread's lists are gone: a frame ended later in the thread's exit (a static
// scheduler) goes straight back to the heap.
thread_local bool listsGone = false;

struct FreeLists {
    std::array<FreeBlock*, kClasses> head{};
    std::array<std::size_t, kClasses> count{};

    ~FreeLists() {
        listsGone = true;
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeBlock* b = head[c]) {
                BZ_UNPOISON(b, sizeof(FreeBlock));
                head[c] = b->next;
                ::operator delete(b);
            }
    }
};

FreeLists& lists() {
    thread_local FreeLists l;
    return l;
}

std::size_t classOf(std::size_t size) { return (size + RoutineFramePool::kGranule - 1) / RoutineFramePool::kGranule - 1; }

} // namespace

void* RoutineFramePool::allocate(std::size_t size) {
    if (size == 0 || size > kLargest || listsGone)
        return ::operator new(size);
    std::size_t c = classOf(size);
    FreeLists& l = lists();
    if (FreeBlock* b = l.head[c]) {
        BZ_UNPOISON(b, (c + 1) * kGranule);
        l.head[c] = b->next;
        --l.count[c];
        return b;
    }
    return ::operator new((c + 1) * kGranule);
}

void RoutineFramePool::release(void* frame, std::size_t size) noexcept {
    if (!frame)
        return;
    if (size == 0 || size > kLargest || listsGone) {
        ::operator delete(frame);
        return;
    }
    std::size_t c = classOf(size);
    FreeLists& l = lists();
    if (l.count[c] >= kMaxSparePerSize) {
        ::operator delete(frame);
        return;
    }
    auto* b = static_cast<FreeBlock*>(frame);
    b->next = l.head[c];
    l.head[c] = b;
    ++l.count[c];
    // A spare block stays out of bounds to the address sanitizer, as a freed one would.
    BZ_POISON(b, (c + 1) * kGranule);
}

std::size_t RoutineFramePool::spareBlocks() {
    std::size_t n = 0;
    if (listsGone)
        return n;
    for (std::size_t k : lists().count)
        n += k;
    return n;
}

} // namespace eng
