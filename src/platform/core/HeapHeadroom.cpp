#include "platform/core/HeapHeadroom.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#endif

namespace eng {

#if defined(__linux__) && defined(__GLIBC__)

namespace {
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif
// glibc's starting values of the two settings changed here.
constexpr int kDefaultTrimThreshold = 128 * 1024;
constexpr int kDefaultMmapThreshold = 128 * 1024;
// Faulted in a piece at a time, so the main thread's own mappings (a driver being loaded) never
// wait long for the address space.
constexpr std::size_t kPiece = std::size_t{64} << 10;
} // namespace

HeapHeadroom::Pages HeapHeadroom::reserve(std::size_t bytes) {
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || bytes == 0 || bytes > (std::size_t{30} << 20))
        return {};
    // The room is one block taken from the heap (not mapped on its own) and given back at once:
    // it becomes the free top of the heap, which is not trimmed until release().
    if (!mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * bytes)) ||
        !mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes + kPiece))) {
        release();
        return {};
    }
    void* block = std::malloc(bytes);
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    if (!at) {
        release();
        return {};
    }
    const auto mask = static_cast<std::uintptr_t>(page) - 1;
    const auto from = (at + mask) & ~mask;
    const auto to = (at + bytes) & ~mask;
    return {reinterpret_cast<char*>(from), to - from};
}

bool HeapHeadroom::populate(Pages pages) {
    if (!pages.begin)
        return false;
    // Pages already there are left as they are; nothing is read or written.
    for (std::size_t done = 0; done < pages.bytes; done += kPiece)
        if (madvise(pages.begin + done, std::min(kPiece, pages.bytes - done), MADV_POPULATE_WRITE) != 0)
            return false;
    return true;
}

void HeapHeadroom::release() { mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold); }

#else

HeapHeadroom::Pages HeapHeadroom::reserve(std::size_t) { return {}; }
bool HeapHeadroom::populate(Pages) { return false; }
void HeapHeadroom::release() {}

#endif

} // namespace eng
