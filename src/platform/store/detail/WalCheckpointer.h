#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace eng::detail {

/// Folds the write-ahead log back into the database file on its own thread and connection, so the
/// writer's thread never syncs the disk.
///
/// Every write appends a frame (one page) to the log; the log can only start again from its
/// beginning once every frame is in the database file, and whoever then writes first writes and
/// syncs a fresh log header. So this thread, after each step that folded everything back, also
/// writes that first frame itself. The writer reports the log's length after each commit:
/// - at `stepFrames` frames, or after a second without writes, the thread takes a step in the
///   next lull between writes: a passive checkpoint, which never holds up the writer, then the next
///   log's first frame, which holds it up for one sync should it write just then;
/// - at `maxFrames` frames the writing call waits until the log has started again (three syncs).
///   Only a writer that outpaces the disk's syncs gets there: hundreds of writes a second on a
///   busy disk, thousands on a quiet one; the game makes a few.
/// So the log stays under maxFrames frames plus one transaction's pages: 2 MiB with 4 KiB pages
/// and small values. Another process that keeps a read transaction open can hold the fold-back up;
/// the writer then goes on after a wait of `maxWait`, and waits again only each time the log has
/// grown by another maxFrames, until that reader lets go and the log starts again.
class WalCheckpointer {
public:
    static constexpr int stepFrames = 128;
    static constexpr int maxFrames = 512;
    static constexpr auto maxWait = std::chrono::seconds(1);

    /// Opens its connection, folds back what the log holds (a run that was killed left it) and
    /// starts the next log, all before it returns, then starts the thread. Without a usable
    /// connection it stays idle: the log then grows until the last connection closes.
    explicit WalCheckpointer(const std::filesystem::path& file);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// Called by the writer after each commit with the frames now in the log. Cheap; waits only
    /// when the log is full.
    void noteWrite(int logFrames);

    /// Installs a busy handler that retries every 50 µs for the first millisecond, then every
    /// millisecond, for up to 2 s: SQLite's own starts at a whole millisecond, which is more than a
    /// game-thread call may take for a lock held a few dozen microseconds.
    static void retryWhenBusy(sqlite3* db);

    /// Steps that folded frames back, and log restarts this thread made; for tests.
    int steps() const { return steps_.load(); }
    int restarts() const { return restarts_.load(); }

private:
    void run();
    void step();
    bool startLog();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable folded_;
    std::atomic<int> pending_{0};
    std::atomic<int> logFrames_{0};
    std::atomic<std::int64_t> lastWrite_{0};
    int ownFrames_ = 0;
    int lastFrames_ = 0;
    bool writerWaiting_ = false;
    int stalledAt_ = 0; // the writer's: log length when a wait last ran out
    bool stop_ = false;
    std::atomic<int> steps_{0};
    std::atomic<int> restarts_{0};
    std::thread thread_;
};

} // namespace eng::detail
