#include "platform/store/detail/WalCheckpointer.h"

#include <sqlite3.h>
#include <string>

namespace eng::detail {

namespace {

// Without new frames for this long, what the log holds is folded back: the game is between writes.
constexpr auto quietSpell = std::chrono::seconds(1);
constexpr auto lull = std::chrono::milliseconds(1);

std::int64_t now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

int retry(void*, int count) {
    constexpr int shortTries = 20;
    constexpr int longTries = 1980;
    if (count >= shortTries + longTries)
        return 0;
    std::this_thread::sleep_for(count < shortTries ? std::chrono::microseconds(50) : std::chrono::microseconds(1000));
    return 1;
}

int execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

} // namespace

void WalCheckpointer::retryWhenBusy(sqlite3* db) { sqlite3_busy_handler(db, retry, nullptr); }

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return;
    }
    retryWhenBusy(db_);
    // NORMAL: a checkpoint syncs the log before it copies and the database after; a commit here
    // (the first frame of a log) syncs only the log header. The limit applies when this
    // connection starts the log again: a file left long by a burst is cut back.
    execute(db_, "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=1048576;");
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<WalCheckpointer*>(self)->ownFrames_ = frames;
            return SQLITE_OK;
        },
        this);
    step();
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    folded_.notify_all();
    if (thread_.joinable())
        thread_.join();
    sqlite3_close_v2(db_);
}

void WalCheckpointer::noteWrite(int logFrames) {
    const int before = lastFrames_;
    lastFrames_ = logFrames;
    logFrames_.store(logFrames);
    lastWrite_.store(now());
    pending_.fetch_add(1);
    if (logFrames < stepFrames || !thread_.joinable())
        return;
    if (before < stepFrames)
        wake_.notify_one();
    if (logFrames < maxFrames) {
        stalledAt_ = 0;
        return;
    }
    if (stalledAt_ > 0 && logFrames < stalledAt_ + maxFrames)
        return;
    std::unique_lock lock(mutex_);
    const int restarted = restarts_.load();
    writerWaiting_ = true;
    wake_.notify_one();
    // Held up past the limit, the fold-back is stuck (a reader elsewhere): go on, and wait again
    // only once the log has grown by as much again.
    if (!folded_.wait_for(lock, maxWait, [&] { return stop_ || restarts_.load() != restarted; }))
        stalledAt_ = logFrames;
    writerWaiting_ = false;
}

void WalCheckpointer::run() {
    using Ticks = std::chrono::steady_clock::duration;
    const auto quietTicks = std::chrono::duration_cast<Ticks>(quietSpell).count();
    const auto lullTicks = std::chrono::duration_cast<Ticks>(lull).count();
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const bool woken = wake_.wait_for(lock, quietSpell, [this] {
            return stop_ || writerWaiting_ || (pending_.load() > 0 && logFrames_.load() >= stepFrames);
        });
        if (stop_)
            break;
        if (!woken && now() - lastWrite_.load() < quietTicks)
            continue;
        // A frame's writes come together; step between them rather than among them, so that a
        // write seldom meets the next log's first frame holding the lock.
        // A log at its bound (the writer went on past a stuck fold-back) is stepped at once.
        for (auto since = now() - lastWrite_.load();
             !stop_ && !writerWaiting_ && since < lullTicks && logFrames_.load() < maxFrames;
             since = now() - lastWrite_.load())
            wake_.wait_for(lock, Ticks(lullTicks - since), [this] { return stop_ || writerWaiting_; });
        if (stop_)
            break;
        const bool waiting = writerWaiting_;
        if (pending_.exchange(0) == 0 && !waiting)
            continue;
        const int restarted = restarts_.load();
        lock.unlock();
        step();
        // A waiting writer is held up by a reader elsewhere; try again soon, not in a spin.
        if (waiting && restarts_.load() == restarted)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
        folded_.notify_all();
    }
}

void WalCheckpointer::step() {
    int logged = -1;
    int copied = -1;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    if (rc == SQLITE_OK && logged < 0) {
        // This connection has not opened the log yet; until it reads once, a checkpoint through it
        // copies nothing and still reports success.
        execute(db_, "SELECT 1 FROM sqlite_master LIMIT 1");
        rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    }
    // Busy: another connection is checkpointing.
    if (rc != SQLITE_OK || logged < 0)
        return;
    if (copied > 0)
        steps_.fetch_add(1);
    if (copied == logged && startLog()) {
        logFrames_.store(ownFrames_);
        restarts_.fetch_add(1);
    }
}

// Writes one page (the header's user version, rewritten unchanged): with the whole log folded
// back, that commit starts the log again from its beginning. True when it did.
bool WalCheckpointer::startLog() {
    if (execute(db_, "BEGIN IMMEDIATE") != SQLITE_OK)
        return false;
    sqlite3_stmt* read = nullptr;
    int version = 0;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &read, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(read)) == SQLITE_ROW) {
        version = sqlite3_column_int(read, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(read);
    ownFrames_ = 0;
    if (rc == SQLITE_OK)
        rc = execute(db_, ("PRAGMA user_version=" + std::to_string(version)).c_str());
    if (rc == SQLITE_OK)
        rc = execute(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        execute(db_, "ROLLBACK");
        return false;
    }
    return ownFrames_ == 1;
}

} // namespace eng::detail
