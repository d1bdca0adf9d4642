#pragma once

#include <cstddef>

namespace eng {

/// Room made at the top of the main thread's heap ahead of a burst of small allocations, its
/// pages faulted in by another thread. Opening a window and a GL driver's first shader build and
/// frame allocate some 20 MB in small pieces on the main thread, and each fresh page costs it a
/// fault; faulting the room in beside (contents untouched, so safe while the heap is in use)
/// takes that off the main thread. Where the allocator or the kernel cannot, nothing happens.
class HeapHeadroom {
public:
    struct Pages {
        char* begin = nullptr;
        std::size_t bytes = 0;
    };
    /// Main thread: the heap grows by about `bytes` now and keeps that much free at its top
    /// until release(). No pages when nothing was made.
    static Pages reserve(std::size_t bytes);
    /// Any thread: faults the pages in; false when they could not be.
    static bool populate(Pages pages);
    /// Main thread: the heap goes back to growing and shrinking as usual.
    static void release();
};

} // namespace eng
