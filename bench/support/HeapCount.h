// Counts every heap allocation of the process, for benches that report allocations per frame.
// Linking HeapCount.cpp replaces the malloc family of the whole program.
#pragma once
#include <cstddef>

// Allocations made so far, by any thread: helper threads (the store's) allocate too, and their
// counts land in the frame they come in, which can only make a figure larger, never hide one.
std::size_t heapAllocations();
