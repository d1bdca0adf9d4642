#include "platform/store/detail/SqliteHeap.h"

#include <atomic>
#include <climits>
#include <mutex>
#include <sqlite3.h>

#include "platform/core/SmallBlockHeap.h"

namespace eng::detail {
namespace {

// Never destroyed: SQLite may free blocks until the very end of the process.
SmallBlockHeap& heap() {
    static SmallBlockHeap* h = new SmallBlockHeap;
    return *h;
}

void* sqlMalloc(int n) { return n > 0 ? heap().allocate(static_cast<std::size_t>(n)) : nullptr; }
void sqlFree(void* p) { heap().release(p); }
void* sqlRealloc(void* p, int n) { return n > 0 ? heap().reallocate(p, static_cast<std::size_t>(n)) : nullptr; }
int sqlSize(void* p) { return static_cast<int>(heap().usableSize(p)); }
int sqlRoundup(int n) {
    if (n <= 0 || n > INT_MAX - 16)
        return n;
    return static_cast<std::size_t>(n) <= SmallBlockHeap::kLargest ? (n + 15) & ~15 : (n + 7) & ~7;
}
int sqlInit(void*) { return SQLITE_OK; }
void sqlShutdown(void*) {}

std::atomic<bool> installedFlag{false};

} // namespace

bool SqliteHeap::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        static const sqlite3_mem_methods methods{sqlMalloc, sqlFree,  sqlRealloc, sqlSize,
                                                 sqlRoundup, sqlInit, sqlShutdown, nullptr};
        // Refused once SQLite has started (a caller used it first): it keeps the system heap.
        installedFlag.store(sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK);
    });
    return installedFlag.load();
}

bool SqliteHeap::installed() { return installedFlag.load(); }

std::size_t SqliteHeap::systemAllocations() { return heap().systemAllocations(); }

} // namespace eng::detail
