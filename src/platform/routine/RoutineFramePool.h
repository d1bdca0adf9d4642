#pragma once

#include <cstddef>

namespace eng {

/// Where routine frames (coroutine frames) come from: blocks of a few sizes, kept per thread on
/// free lists when their routine ends and handed out again, so that a game that starts routines
/// all the time (one per moving object) stops allocating once it has run for a while. Frames
/// larger than the largest size class go to the heap as usual.
class RoutineFramePool {
public:
    static void* allocate(std::size_t size);
    /// `size` is the one given to allocate.
    static void release(void* frame, std::size_t size) noexcept;

    /// Blocks of this thread waiting on the free lists (for tests).
    static std::size_t spareBlocks();

    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kLargest = 2048;
    /// More spare blocks than this of one size are given back to the heap: a burst of routines
    /// does not hold its memory for ever.
    static constexpr std::size_t kMaxSparePerSize = 256;
};

} // namespace eng
