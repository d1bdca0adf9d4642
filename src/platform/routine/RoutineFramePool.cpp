#include "platform/routine/RoutineFramePool.h"

#include <array>
#include <new>

#include "platform/core/BlockFreeList.h"

namespace eng {
namespace {

constexpr std::size_t kClasses = RoutineFramePool::kLargest / RoutineFramePool::kGranule;

// Per thread: a frame is usually made and ended on the main thread, but nothing stops a routine
// function from being called elsewhere. A block freed on another thread joins that thread's list.
// Set once this thread's lists are gone: a frame ended later in the thread's exit (a static
// scheduler) goes straight back to the heap.
thread_local bool listsGone = false;

std::size_t classOf(std::size_t size) { return (size + RoutineFramePool::kGranule - 1) / RoutineFramePool::kGranule - 1; }
std::size_t bytesOf(std::size_t c) { return (c + 1) * RoutineFramePool::kGranule; }

struct FreeLists {
    std::array<BlockFreeList, kClasses> free;

    ~FreeLists() {
        listsGone = true;
        for (std::size_t c = 0; c < kClasses; ++c)
            while (void* b = free[c].pop(bytesOf(c)))
                ::operator delete(b);
    }
};

FreeLists& lists() {
    thread_local FreeLists l;
    return l;
}

} // namespace

void* RoutineFramePool::allocate(std::size_t size) {
    if (size == 0 || size > kLargest || listsGone)
        return ::operator new(size);
    const std::size_t c = classOf(size);
    if (void* b = lists().free[c].pop(bytesOf(c)))
        return b;
    return ::operator new(bytesOf(c));
}

void RoutineFramePool::release(void* frame, std::size_t size) noexcept {
    if (!frame)
        return;
    if (size == 0 || size > kLargest || listsGone) {
        ::operator delete(frame);
        return;
    }
    const std::size_t c = classOf(size);
    BlockFreeList& spare = lists().free[c];
    if (spare.size() >= kMaxSparePerSize) {
        ::operator delete(frame);
        return;
    }
    spare.push(frame, bytesOf(c));
}

std::size_t RoutineFramePool::spareBlocks() {
    std::size_t n = 0;
    if (listsGone)
        return n;
    for (const BlockFreeList& l : lists().free)
        n += l.size();
    return n;
}

} // namespace eng
