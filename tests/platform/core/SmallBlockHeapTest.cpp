/*
 * Exercises a heap that cuts small blocks from slabs and keeps released ones for reuse, while
 * larger requests go to the system heap. The tests watch it through its counters (slabs, system
 * allocations, spare blocks) and through patterns written into the blocks, which would show two
 * blocks overlapping or bytes lost in a move. One test allocates on two threads and releases on a
 * third.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/SmallBlockHeap.h"

using eng::SmallBlockHeap;

namespace {

TEST(SmallBlockHeap, AFreedBlockIsHandedOutAgainAndNoSlabIsCutForIt) {
    SmallBlockHeap heap;
    // 16 and 17 lie on either side of a multiple of the 16-byte alignment.
    for (std::size_t n : {1u, 16u, 17u, 200u, 1024u}) {
        void* p = heap.allocate(n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
        EXPECT_GE(heap.usableSize(p), n);
        std::memset(p, 0xAB, n); // the whole block is the caller's
        // Counted after the first allocation, which may itself have cut a slab; the second one
        // must add nothing.
        const std::size_t slabs = heap.slabs(), calls = heap.systemAllocations();
        heap.release(p);
        void* q = heap.allocate(n);
        EXPECT_EQ(q, p) << n;
        EXPECT_EQ(heap.slabs(), slabs);
        EXPECT_EQ(heap.systemAllocations(), calls);
        heap.release(q);
    }
}

TEST(SmallBlockHeap, ManyBlocksAreDistinctAndAllComeBack) {
    SmallBlockHeap heap;
    std::vector<void*> blocks;
    for (int i = 0; i < 3000; ++i) {
        auto* p = static_cast<std::uint32_t*>(heap.allocate(48));
        *p = static_cast<std::uint32_t>(i);
        blocks.push_back(p);
    }
    // Read back after all the writes, so a block overlapping a later one would show a changed
    // number.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(*static_cast<std::uint32_t*>(blocks[static_cast<std::size_t>(i)]), static_cast<std::uint32_t>(i));
    // The last slab may be partly unused, so some blocks can be waiting before the first release;
    // the check below counts from there.
    const std::size_t spare = heap.spareBlocks();
    for (void* p : blocks)
        heap.release(p);
    EXPECT_EQ(heap.spareBlocks(), spare + blocks.size());
}

TEST(SmallBlockHeap, LargeBlocksAndForeignPointersGoToTheSystemHeap) {
    SmallBlockHeap heap;
    void* big = heap.allocate(SmallBlockHeap::kLargest + 1);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(heap.slabs(), 0u);
    EXPECT_EQ(heap.systemAllocations(), 1u);
    EXPECT_GE(heap.usableSize(big), SmallBlockHeap::kLargest + 1);
    heap.release(big);
    // Made before a library was pointed at the heap: still freed where it came from.
    void* foreign = std::malloc(24);
    heap.release(foreign);
    EXPECT_EQ(heap.spareBlocks(), 0u);
}

TEST(SmallBlockHeap, ReallocateKeepsTheBytesAcrossSizes) {
    SmallBlockHeap heap;
    // 7 is odd, so i * 7 takes 256 different byte values before it repeats, and bytes moved to the
    // wrong place are noticed.
    auto fill = [](void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            static_cast<unsigned char*>(p)[i] = static_cast<unsigned char>(i * 7);
    };
    auto same = [](const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (static_cast<const unsigned char*>(p)[i] != static_cast<unsigned char>(i * 7))
                return false;
        return true;
    };
    void* p = heap.allocate(10);
    fill(p, 10);
    p = heap.reallocate(p, 12); // same class
    EXPECT_TRUE(same(p, 10));
    // Filled again after growing, because reallocate only has to keep the old bytes; the new tail
    // holds nothing known until it is written.
    fill(p, 12);
    p = heap.reallocate(p, 300); // a larger class
    EXPECT_TRUE(same(p, 12));
    fill(p, 300);
    p = heap.reallocate(p, 5000); // to the system heap
    EXPECT_TRUE(same(p, 300));
    fill(p, 5000);
    // Shrinking keeps as many bytes as fit: 40 of the 5000.
    p = heap.reallocate(p, 40); // and back
    EXPECT_TRUE(same(p, 40));
    heap.release(p);
    void* foreign = std::malloc(8);
    fill(foreign, 8);
    foreign = heap.reallocate(foreign, 100);
    EXPECT_TRUE(same(foreign, 8));
    heap.release(foreign);
}

TEST(SmallBlockHeap, BlocksMadeOnOneThreadAndFreedOnAnotherAreKeptApart) {
    SmallBlockHeap heap;
    constexpr int kEach = 2000;
    std::vector<void*> made[2];
    std::thread workers[2];
    for (int t = 0; t < 2; ++t)
        workers[t] = std::thread([&, t] {
            // Each worker appends to its own list, so the heap is the one thing the two threads
            // share.
            for (int i = 0; i < kEach; ++i) {
                auto* p = static_cast<int*>(heap.allocate(32));
                *p = t * kEach + i;
                made[t].push_back(p);
            }
        });
    for (auto& w : workers)
        w.join();
    // Thread 0 writes 0 to 1999 and thread 1 writes 2000 to 3999, so a number met twice means one
    // block was written by both.
    std::vector<bool> seen(2 * kEach);
    for (auto& list : made)
        for (void* p : list) {
            const int v = *static_cast<int*>(p);
            ASSERT_FALSE(seen[static_cast<std::size_t>(v)]) << "two threads got one block";
            seen[static_cast<std::size_t>(v)] = true;
        }
    std::thread freer([&] {
        for (auto& list : made)
            for (void* p : list)
                heap.release(p);
    });
    freer.join();
    // A slab gives kSlabBytes / 32 blocks of this size; a remainder would mean that some were lost
    // or came back twice.
    EXPECT_EQ(heap.spareBlocks() % (SmallBlockHeap::kSlabBytes / 32), 0u); // every slab whole again
}

} // namespace
