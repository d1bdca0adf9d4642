#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace eng::detail {

/// Copies the write-ahead journal back into a database file on its own thread and connection, in
/// passive steps that never wait for the writer, so the game thread never pays for a checkpoint.
class WalCheckpointer {
public:
    /// Starts the thread. Without a usable connection it stays idle (the journal then grows until
    /// the last connection closes, which checkpoints it).
    explicit WalCheckpointer(const std::filesystem::path& file);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// Called after each committed write; cheap, any thread.
    void noteWrite();
    /// Checkpoints completed so far (for tests).
    int checkpoints() const { return checkpoints_.load(); }

private:
    void run();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<int> pending_{0};
    std::atomic<int> checkpoints_{0};
    bool stop_ = false;
    std::thread thread_;
};

} // namespace eng::detail
