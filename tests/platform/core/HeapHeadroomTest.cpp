#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/HeapHeadroom.h"

namespace eng {
namespace {

// The sanitizer's allocator is not glibc's: there the room is made, but in a heap nothing uses.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define BLITZORB_GLIBC_HEAP 1

constexpr std::size_t kRoom = 8u << 20;
constexpr std::size_t kUsed = 6u << 20;

// Page faults this thread takes while it allocates (and writes) `bytes` in small pieces, as a
// shader compiler does.
long faultsAllocating(std::size_t bytes) {
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    for (std::size_t done = 0; done < bytes; done += 64) {
        void* p = std::malloc(48);
        std::memset(p, 1, 48);
    }
    getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
}

// `body` in a child process, so each case starts from a heap of its own; its answer, or -1.
long inChild(const std::function<long()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        const long answer = body();
        const ssize_t written = write(pipeEnds[1], &answer, sizeof answer);
        _exit(written == sizeof answer ? 0 : 1);
    }
    close(pipeEnds[1]);
    long answer = -1;
    if (read(pipeEnds[0], &answer, sizeof answer) != sizeof answer)
        answer = -1;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return answer;
}

#endif

// The room's pages, faulted in by another thread, cost the thread that then allocates there
// (almost) no faults; without that it takes one a page.
TEST(HeapHeadroom, PagesFaultedInBesideSpareTheAllocatingThread) {
#ifndef BLITZORB_GLIBC_HEAP
    GTEST_SKIP() << "the heap here is not glibc's";
#else
    const long unfaulted = inChild([] {
        if (!HeapHeadroom::reserve(kRoom).begin)
            return -2L;
        return faultsAllocating(kUsed);
    });
    const long faulted = inChild([] {
        const HeapHeadroom::Pages room = HeapHeadroom::reserve(kRoom);
        if (!room.begin)
            return -2L;
        bool populated = false;
        std::thread beside([&] { populated = HeapHeadroom::populate(room); });
        beside.join();
        if (!populated)
            return -3L;
        return faultsAllocating(kUsed);
    });
    if (faulted == -3)
        GTEST_SKIP() << "this kernel cannot fault pages in ahead (before Linux 5.14)";
    ASSERT_GE(unfaulted, 0);
    ASSERT_GE(faulted, 0);
    EXPECT_GT(unfaulted, static_cast<long>(kUsed / 4096 / 2));
    EXPECT_LT(faulted, 50);
#endif
}

TEST(HeapHeadroom, NothingToFaultInWithoutRoom) { EXPECT_FALSE(HeapHeadroom::populate({})); }

} // namespace
} // namespace eng
