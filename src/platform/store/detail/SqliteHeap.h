#pragma once

#include <cstddef>

namespace eng::detail {

/// Points SQLite's memory at a small-block heap of its own, so that the statements of a store
/// that is read and written every few frames reuse their registers and cursors instead of asking
/// the system heap each time (this SQLite has no lookaside memory). Must come before SQLite's
/// first use in the process; later it changes nothing and SQLite keeps the system heap.
class SqliteHeap {
public:
    /// Once per process; true when SQLite uses the heap.
    static bool install();
    /// Whether install took effect.
    static bool installed();
    /// Calls the heap has made to the system heap so far (for tests and benches).
    static std::size_t systemAllocations();
};

} // namespace eng::detail
