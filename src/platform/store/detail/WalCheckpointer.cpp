#include "platform/store/detail/WalCheckpointer.h"

#include <chrono>
#include <sqlite3.h>

namespace eng::detail {

namespace {
// Enough writes to be worth a step, few enough that the journal stays a few pages long.
constexpr int writesPerStep = 32;
constexpr auto idleStep = std::chrono::milliseconds(500);
} // namespace

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return;
    }
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    sqlite3_close_v2(db_);
}

void WalCheckpointer::noteWrite() {
    if (pending_.fetch_add(1) + 1 >= writesPerStep)
        wake_.notify_one();
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, idleStep, [this] { return stop_ || pending_.load() >= writesPerStep; });
        if (stop_)
            break;
        if (pending_.exchange(0) == 0)
            continue;
        lock.unlock();
        // Passive: copies what it can without taking the writer's lock or calling the busy handler.
        int frames = 0;
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied) == SQLITE_OK)
            checkpoints_.fetch_add(1);
        lock.lock();
    }
}

} // namespace eng::detail
