/*
 * Keeps integers and strings by key in one SQLite table and goes on working in memory when the
 * file cannot be used. Reads first ask the changes that could not be written yet, then the table.
 * Writes go straight to the table while nothing is waiting; otherwise they join the waiting
 * changes and all are tried in one transaction. When a call meets a damaged file, recover() moves
 * it aside, opens a new one and lets the call try once more. KeyValueStore itself only counts
 * changes, checks ranges and forwards to Impl.
 */
#include "platform/store/KeyValueStore.h"

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/detail/SqliteHeap.h"
#include "platform/store/detail/WalCheckpointer.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unistd.h>

namespace eng {

namespace {

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The operating system refused the file, its log or its folder to this user: not damage.
bool isDenied(int rc, int systemError) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH)
        return true;
    // These two codes have many causes, so only the system's own error number can tell a refusal
    // from, say, a failing disk.
    return (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) &&
           (systemError == EACCES || systemError == EPERM || systemError == EROFS);
}

// An account without an entry in the user database is shown by its number.
std::string userName(uid_t uid) {
    if (const passwd* entry = getpwuid(uid))
        return entry->pw_name;
    return std::to_string(uid);
}

// Makes a path one word for the shell. A quote inside single quotes cannot be escaped, so it
// closes them, adds \' and opens them again: a'b becomes 'a'\''b'.
std::string quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct AccessAdvice {
    std::string seen; // owners and modes of what is there
    std::string fix;  // a command that mends it
};

// What stands in the way of this user reading and writing the store, and the command that mends it.
AccessAdvice accessAdvice(const std::filesystem::path& file, int systemError) {
    const std::filesystem::path folder = file.parent_path();
    struct statvfs volume {};
    // Checked first, because no change of owner or mode helps on a read-only volume.
    if (systemError == EROFS || (statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY)))
        return {"read-only file system", "keep the data folder on a writable disk"};
    const uid_t me = geteuid();
    std::string seen;
    bool foreign = false;
    std::string chmods;
    // Adds one path to the description and, if this user owns it, any chmod it needs. A path that
    // cannot be examined is left out, which is normal for the journal files, as they need not
    // exist.
    auto look = [&](const std::filesystem::path& path, bool isFolder) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0)
            return;
        const unsigned mode = info.st_mode & 07777;
        char text[64];
        std::snprintf(text, sizeof text, "owner %s, mode %04o", userName(info.st_uid).c_str(), mode);
        if (!seen.empty())
            seen += "; ";
        seen += (isFolder ? std::string("folder") : path.filename().string()) + ": " + text;
        if (info.st_uid != me) {
            foreign = true;
        } else {
            // The owner needs read and write on a file, and search on a folder as well. A file of
            // mode 0444 has only 0400 of the needed 0600, so it gets "chmod u+rw".
            const unsigned needed = isFolder ? S_IRWXU : (S_IRUSR | S_IWUSR);
            if ((mode & needed) != needed)
                chmods += std::string(chmods.empty() ? "" : " && ") + "chmod " + (isFolder ? "u+rwx " : "u+rw ") +
                          quoted(path.string());
        }
    };
    look(folder, true);
    look(file, false);
    look(file.string() + "-wal", false);
    look(file.string() + "-shm", false);
    std::string fix;
    // One recursive chown of the folder covers every foreign file, so it takes the place of the
    // single chmod commands.
    if (foreign)
        fix = "sudo chown -R " + userName(me) + " " + quoted(folder.string());
    else if (!chmods.empty())
        fix = chmods;
    else
        fix = "give user " + userName(me) + " read and write access to " + quoted(folder.string()) +
              " and the files in it";
    return {seen, fix};
}

// sqlite3_bind_text reads a null pointer as SQL NULL, so an empty key needs a real pointer.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so text must live
    // until Reset clears the bindings.
    sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // Fixed width from year down to second, so the names of files moved aside sort by time.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Runs a pragma and reads the text of its first row into out. SQLITE_OK when a row came back.
int pragmaText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = text ? text : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Resets a statement however the call leaves, so no read transaction stays open.
struct Reset {
    // Clearing the bindings matters too, since they may point into strings that end with the call.
    sqlite3_stmt* stmt;
    ~Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

} // namespace

// Holds the connection and its prepared statements. Between calls the statements are either all
// ready or all null, and null means that not even a memory database could be opened. Calls must
// then keep their changes in unwritten_.
class KeyValueStore::Impl {
public:
    explicit Impl(Log& log) : log_(log) {}
    // The last chance to store the waiting changes, so it has to come before close() finalizes the
    // statements.
    ~Impl() {
        if (!unwrittenEmpty() && !writeUnwritten(unwrittenCount()))
            log_.line("Key-value store: " + std::to_string(unwrittenCount()) +
                      " change(s) could not be written and are lost");
        close();
    }

    void openInFolder(const std::filesystem::path& folder);
    void openMemory();

    std::optional<std::int64_t> readInt(std::string_view key);
    std::optional<std::string> readString(std::string_view key);
    bool has(std::string_view key);
    // Exactly one of number and text is set, and that choice decides the type stored.
    bool put(std::string_view key, const std::int32_t* number, const std::string_view* text);
    bool putMany(std::span<const Entry> entries);
    bool remove(std::string_view key, bool& existed);
    bool clear();
    std::vector<Entry> list();
    std::size_t unwrittenCount() const { return unwritten_.size() + (unwrittenClear_ ? 1 : 0); }

    std::filesystem::path file_;
    bool persistent_ = false;

private:
    // Decides what openInFolder() does next: a Damaged file is moved aside and replaced, a Denied
    // one is left alone with advice in the log, and a Failed one is retried if it was only locked.
    // What still fails ends in a memory database.
    enum class Outcome { Ok, Damaged, Denied, Failed };
    // Carries everything needed to report a failure, because the connection it came from is
    // already closed.
    struct Opened {
        Outcome outcome = Outcome::Ok;
        std::string reason;
        int code = SQLITE_OK;
        int systemError = 0;
    };

    Opened open(const std::string& name, bool memory);
    void close();
    bool moveAside(const std::string& reason);
    bool recover(int rc);
    std::string error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }
    template <class Read>
    std::invoke_result_t<Read, sqlite3_stmt*> lookup(std::string_view key, Read read);
    // Takes a pointer to the member and not the statement itself, because recover() puts new
    // statements into the members between the two attempts.
    template <class Bind>
    bool write(sqlite3_stmt* Impl::*which, std::string_view key, Bind bind, int* changes = nullptr);
    void writeFailed(std::string_view key, const std::string& reason);
    void writeSucceeded();
    int step(sqlite3_stmt* stmt, std::string& reason);
    int bindAndStep(std::string_view key, const std::int32_t* number, const std::string_view* text,
                    std::string& reason);
    // Changes a write could not store (a full disk, say). Reads see them, so the session goes on
    // with its own values; every later write first tries to store them, and so does the close.
    // A key mapped to nothing was deleted; unwrittenClear_: every stored key was removed first.
    bool unwrittenEmpty() const { return unwritten_.empty() && !unwrittenClear_; }
    void keep(std::string_view key, std::optional<std::variant<std::int32_t, std::string>> value);
    void keepCleared();
    // The unwritten changes in one transaction; true when they are stored (or there are none).
    // kept: how many of them earlier calls left, for the log.
    bool writeUnwritten(std::size_t kept);
    // The unwritten change for key, if any (nullptr: none, so the file decides).
    const std::optional<std::variant<std::int32_t, std::string>>* unwrittenFor(std::string_view key) const;

    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::unique_ptr<detail::WalCheckpointer> checkpointer_;
    // Set by the journal hook during a commit and passed to the checkpointer right after it by
    // writeSucceeded().
    int logFrames_ = 0;
    // Silences repeated failures until a write succeeds again.
    bool writeFailureReported_ = false;
    // No entry means there is no waiting change for the key itself, and an entry without a value
    // means it is to be deleted. std::less<> allows lookups by string_view without building a
    // string, and the map's byte order is what the merge in list() relies on.
    std::map<std::string, std::optional<std::variant<std::int32_t, std::string>>, std::less<>> unwritten_;
    bool unwrittenClear_ = false;
};

KeyValueStore::Impl::Opened KeyValueStore::Impl::open(const std::string& name, bool memory) {
    detail::SqliteHeap::install();
    Opened result;
    // The error number and the message belong to the connection, so both are read before close()
    // drops it.
    auto fail = [&](int rc, std::string what) {
        result.systemError = db_ ? sqlite3_system_errno(db_) : 0;
        result.outcome = isDamage(rc)                         ? Outcome::Damaged
                         : isDenied(rc, result.systemError) ? Outcome::Denied
                                                              : Outcome::Failed;
        result.reason = what + ": " + error();
        result.code = rc;
        close();
        return result;
    };
    int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, "open");
    // Refused writing, SQLite opens the file to read only; every set would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // The open itself succeeded, so there is no error to classify and the refusal is spelled
        // out here.
        close();
        return {Outcome::Denied, "open: the file cannot be written", SQLITE_READONLY, EACCES};
    }
    // From here on result codes carry detail in their upper bits, which is why comparisons
    // elsewhere mask with 0xff.
    sqlite3_extended_result_codes(db_, 1);
    // Another process on the same folder (the prefs tool, a second copy of the game) or the
    // checkpointer holds the write lock only for one small transaction; wait for it rather than fail.
    detail::WalCheckpointer::retryWhenBusy(db_);

    if (!memory) {
        // SQLite reads the file only when first needed, so a file that is no database at all shows
        // up here as an error code. Damage inside a real database comes back as a first row other
        // than "ok".
        std::string verdict;
        rc = pragmaText(db_, "PRAGMA quick_check", verdict);
        if (rc != SQLITE_OK)
            return fail(rc, "check");
        if (verdict != "ok") {
            close();
            return {Outcome::Damaged, "check: " + verdict};
        }
    }

    // No declared type on value: SQLite then keeps each value's own type, which is the key's type.
    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, "create table");
    // The put statement inserts or overwrites in one step. BEGIN IMMEDIATE takes the write lock at
    // once, so a competing writer is met at the start of a transaction and not halfway through it.
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&get_, "SELECT value FROM kv WHERE key = ?1"},
        {&put_, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&del_, "DELETE FROM kv WHERE key = ?1"},
        {&clear_, "DELETE FROM kv"},
        {&list_, "SELECT key, value FROM kv ORDER BY key"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (auto& s : statements) {
        // The persistent flag tells SQLite that these statements live long, so it can allocate
        // them accordingly.
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A table of that name with other columns: not a store we can read.
            Opened foreign = fail(rc, "prepare");
            // SQLite reports a missing column with this general code, which fail() sorts under
            // Failed. Calling it Damaged gets the file moved aside.
            if ((rc & 0xff) == SQLITE_ERROR)
                foreign.outcome = Outcome::Damaged;
            return foreign;
        }
    }
    // Only now, once the file is known to be ours: switching the journal rewrites its header.
    bool wal = false;
    if (!memory) {
        std::string mode;
        rc = pragmaText(db_, "PRAGMA journal_mode=WAL", mode);
        wal = mode == "wal";
        if (rc != SQLITE_OK)
            return fail(rc, "journal");
        if (!wal)
            log_.line("Key-value store: no write-ahead journal on " + name + ", using a rollback journal");
    }
    // In WAL mode NORMAL commits survive a killed process (only a power cut may lose the last ones);
    // the rollback journal needs FULL for the same. Checkpoints are the checkpointer's, off this thread.
    const char* setup = wal ? "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; "
                              "PRAGMA journal_size_limit=1048576;"
                            : "PRAGMA synchronous=FULL;";
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, "settings");

    if (wal) {
        // After the pragmas: setting the auto-checkpoint replaces the hook.
        sqlite3_wal_hook(
            db_,
            [](void* self, sqlite3*, const char*, int frames) {
                // Runs inside the committing step, with the number of frames then in the log, so
                // logFrames_ is current by the time the write returns.
                static_cast<Impl*>(self)->logFrames_ = frames;
                return SQLITE_OK;
            },
            this);
        // It also writes the log's first frame now, so the first set of the run does not.
        checkpointer_ = std::make_unique<detail::WalCheckpointer>(name);
    }
    return result;
}

// Works on a half-opened connection and when called twice, since finalizing or closing null does
// nothing. Without a checkpointer, writeSucceeded() reports no frame counts, as is right for a
// memory database.
void KeyValueStore::Impl::close() {
    checkpointer_.reset();
    for (sqlite3_stmt** stmt : {&get_, &put_, &del_, &clear_, &list_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// If even this fails, the statements stay null: every write then ends up in unwritten_, and reads
// by key find it there.
void KeyValueStore::Impl::openMemory() {
    file_.clear();
    persistent_ = false;
    const Opened opened = open(":memory:", true);
    if (opened.outcome != Outcome::Ok)
        log_.line("Key-value store: cannot open a memory database: " + opened.reason);
}

void KeyValueStore::Impl::openInFolder(const std::filesystem::path& folder) {
    if (auto err = ensureFolder(folder)) {
        log_.line("Key-value store: " + err->message() + "; values are kept in memory for this run");
        openMemory();
        return;
    }
    // Set before the open, because moveAside() builds its names from it; openMemory() clears it
    // again if the folder cannot be used.
    file_ = folder / fileName;
    Opened opened = open(file_.string(), false);
    // Two processes creating the store at once can see a lock the busy handler does not wait for
    // (SQLite refuses to wait where waiting could deadlock); a short retry settles it.
    for (int retry = 0; retry < 20 && opened.outcome == Outcome::Failed &&
                        ((opened.code & 0xff) == SQLITE_BUSY || (opened.code & 0xff) == SQLITE_LOCKED);
         ++retry) {
        // At most 20 pauses of 25 ms, so half a second on top of what the opens themselves take.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        opened = open(file_.string(), false);
    }
    // The second open may fail as well, and its outcome then goes through the checks below. If the
    // file could not be moved, the outcome stays Damaged and the run continues in memory.
    if (opened.outcome == Outcome::Damaged && moveAside(opened.reason))
        opened = open(file_.string(), false);
    if (opened.outcome == Outcome::Denied) {
        const AccessAdvice advice = accessAdvice(file_, opened.systemError);
        log_.line("Key-value store: no permission to read and write " + file_.string() + " (" + advice.seen +
                  "). It is left as it is; values are kept in memory for this run and lost when it ends. To fix: " +
                  advice.fix);
        openMemory();
        return;
    }
    if (opened.outcome != Outcome::Ok) {
        log_.line("Key-value store: cannot open " + file_.string() + " (" + opened.reason +
                  "); values are kept in memory for this run");
        openMemory();
        return;
    }
    persistent_ = true;
}

// The connection must be closed before this is called. If a second file is moved aside within the
// same second, its name gets "-2" at the end, the next one "-3".
bool KeyValueStore::Impl::moveAside(const std::string& reason) {
    const std::string base = file_.string() + ".damaged-" + timeStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = base + "-" + std::to_string(n);
    // The database goes first: if it cannot be moved, its journal stays next to it.
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        log_.line("Key-value store damaged (" + reason + ") and cannot be moved aside: " + ec.message());
        return false;
    }
    // The journal and its index belong to the damaged file; keep them with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(file_.string() + suffix, ignored))
            std::filesystem::rename(file_.string() + suffix, aside + suffix, ignored);
    }
    log_.line("Key-value store damaged (" + reason + "): moved aside to " + aside + ", starting with a fresh store");
    return true;
}

// Returns true when the database was replaced, by a fresh file or by a memory database, so the
// caller must fetch its statement again and retry. No statement may be in use and no Reset alive
// here, because close() finalizes them all. A memory database is not replaced.
bool KeyValueStore::Impl::recover(int rc) {
    if (!persistent_ || !isDamage(rc))
        return false;
    // Read before close(), after which there is no connection left to ask.
    const std::string reason = error();
    close();
    if (moveAside(reason)) {
        const Opened opened = open(file_.string(), false);
        if (opened.outcome == Outcome::Ok)
            return true;
        log_.line("Key-value store: cannot open " + file_.string() + " (" + opened.reason +
                  "); values are kept in memory for this run");
    }
    openMemory();
    return true;
}

// Logs the first of a row of failures only, so a full disk does not add a line for every set.
void KeyValueStore::Impl::writeFailed(std::string_view key, const std::string& reason) {
    if (writeFailureReported_)
        return;
    writeFailureReported_ = true;
    log_.line("Key-value store: cannot write \"" + std::string(key) + "\": " + reason +
              "; kept in memory and written as soon as a write works again");
}

// There is one entry per key and the latest change wins: setting a key to 1 and then to 2 leaves a
// single waiting change, 2.
void KeyValueStore::Impl::keep(std::string_view key, std::optional<std::variant<std::int32_t, std::string>> value) {
    auto it = unwritten_.find(key);
    if (it == unwritten_.end())
        unwritten_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void KeyValueStore::Impl::keepCleared() {
    // A clear makes the earlier waiting changes pointless. Those that follow it are applied on
    // top, so writeUnwritten() has to run the clear first.
    unwritten_.clear();
    unwrittenClear_ = true;
}

const std::optional<std::variant<std::int32_t, std::string>>*
KeyValueStore::Impl::unwrittenFor(std::string_view key) const {
    if (unwrittenEmpty())
        return nullptr;
    static const std::optional<std::variant<std::int32_t, std::string>> removed;
    auto it = unwritten_.find(key);
    // The pointer leads into the map, so it is good only until the waiting changes are next
    // modified.
    if (it != unwritten_.end())
        return &it->second;
    return unwrittenClear_ ? &removed : nullptr;
}

// Stores all waiting changes or none. On failure they stay as they are and the next write tries
// again, so callers add their own change before calling this.
bool KeyValueStore::Impl::writeUnwritten(std::size_t kept) {
    if (unwrittenEmpty())
        return true;
    // The second round happens only if recover() replaced the database; the same changes then go
    // into the new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!put_)
            return false;
        std::string reason;
        int rc = step(begin_, reason);
        // The clear comes before the single keys, or it would delete the values just written.
        if (rc == SQLITE_DONE && unwrittenClear_)
            rc = step(clear_, reason);
        for (auto it = unwritten_.begin(); rc == SQLITE_DONE && it != unwritten_.end(); ++it) {
            const auto& [key, value] = *it;
            if (!value) {
                Reset reset{del_};
                bindText(del_, 1, key);
                // Deleting a key that is not in the table also ends in SQLITE_DONE, so it does not
                // stop the transaction.
                rc = sqlite3_step(del_);
                continue;
            }
            const std::string* text = std::get_if<std::string>(&*value);
            const std::string_view textView = text ? std::string_view(*text) : std::string_view();
            rc = bindAndStep(key, std::get_if<std::int32_t>(&*value), text ? &textView : nullptr, reason);
        }
        if (rc == SQLITE_DONE)
            rc = step(commit_, reason);
        if (rc == SQLITE_DONE) {
            // kept was counted before the caller added its own change: with 3 waiting and a fourth
            // key set now, 4 changes are written and 3 are reported.
            log_.line("Key-value store: writing works again; " + std::to_string(kept) +
                      " change(s) kept in memory are written");
            // Forgotten only after the commit, since until then the map is the only lasting copy.
            unwritten_.clear();
            unwrittenClear_ = false;
            writeSucceeded();
            return true;
        }
        // SQLite ends the transaction itself on some errors. Autocommit being off means it is
        // still open, and the next BEGIN would fail inside it.
        if (!sqlite3_get_autocommit(db_)) {
            std::string ignored;
            step(rollback_, ignored);
        }
        if (attempt == 1 || !recover(rc))
            return false;
    }
    return false;
}

// Called after each successful commit. It allows the next failure to be logged again and tells the
// checkpointer how long the log has grown.
void KeyValueStore::Impl::writeSucceeded() {
    writeFailureReported_ = false;
    if (checkpointer_)
        checkpointer_->noteWrite(logFrames_);
}

// One lookup of key with one retry after a damaged database was replaced; read sees the row, if any.
template <class Read>
std::invoke_result_t<Read, sqlite3_stmt*> KeyValueStore::Impl::lookup(std::string_view key, Read read) {
    for (int attempt = 0; attempt < 2 && get_; ++attempt) {
        int rc;
        {
            Reset reset{get_};
            bindText(get_, 1, key);
            rc = sqlite3_step(get_);
            // The result is built before Reset runs, so read may use pointers into the row as long
            // as it returns a copy.
            if (rc == SQLITE_ROW)
                return read(get_);
        }
        // recover() replaces the statements, so it runs after the reset above.
        if (rc == SQLITE_DONE || attempt == 1 || !recover(rc))
            break;
    }
    // An empty result also stands for a failed read, so callers see such a key as absent and use
    // their default.
    return {};
}

std::optional<std::int64_t> KeyValueStore::Impl::readInt(std::string_view key) {
    // A waiting change decides alone: if it is a deletion or a string, the answer is empty even
    // when the file still holds an integer.
    if (const auto* kept = unwrittenFor(key)) {
        const auto* number = *kept ? std::get_if<std::int32_t>(&**kept) : nullptr;
        return number ? std::optional<std::int64_t>(*number) : std::nullopt;
    }
    return lookup(key, [](sqlite3_stmt* row) -> std::optional<std::int64_t> {
        // SQLite would convert text to a number on request, so the type is tested first to keep
        // the two kinds of value apart.
        if (sqlite3_column_type(row, 0) != SQLITE_INTEGER)
            return std::nullopt;
        return sqlite3_column_int64(row, 0);
    });
}

std::optional<std::string> KeyValueStore::Impl::readString(std::string_view key) {
    if (const auto* kept = unwrittenFor(key)) {
        const auto* text = *kept ? std::get_if<std::string>(&**kept) : nullptr;
        return text ? std::optional<std::string>(*text) : std::nullopt;
    }
    return lookup(key, [](sqlite3_stmt* row) -> std::optional<std::string> {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT)
            return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        // Taking the length from SQLite keeps zero bytes inside the text, and it is asked after
        // the text so that it fits the form just returned.
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    });
}

bool KeyValueStore::Impl::has(std::string_view key) {
    if (const auto* kept = unwrittenFor(key))
        return kept->has_value();
    // A row counts whatever the type of its value, so a key can exist here and still read as
    // absent through readInt() and readString().
    return lookup(key, [](sqlite3_stmt*) { return std::optional<bool>(true); }).has_value();
}

// One write statement with one retry after a damaged database was replaced.
template <class Bind>
bool KeyValueStore::Impl::write(sqlite3_stmt* KeyValueStore::Impl::*which, std::string_view key, Bind bind,
                                int* changes) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Fetched anew in each round, because recover() finalizes the old statement.
        sqlite3_stmt* stmt = this->*which;
        if (!stmt) {
            writeFailed(key, "no database");
            return false;
        }
        int rc;
        std::string reason;
        {
            Reset reset{stmt};
            bind(stmt);
            rc = sqlite3_step(stmt);
            // The message is taken at once, before the reset and a possible recover() can change
            // or remove it.
            if (rc != SQLITE_DONE)
                reason = error();
        }
        if (rc == SQLITE_DONE) {
            // The count belongs to the latest statement that changed rows on this connection, so
            // it is read before anything else can write.
            if (changes)
                *changes = sqlite3_changes(db_);
            writeSucceeded();
            return true;
        }
        if (attempt == 1 || !recover(rc)) {
            writeFailed(key, reason);
            return false;
        }
    }
    return false;
}

// A false result means not stored yet, not lost: the value waits in unwritten_ and reads return
// it.
bool KeyValueStore::Impl::put(std::string_view key, const std::int32_t* number, const std::string_view* text) {
    // Makes a copy that owns its text, called only where the change has to be kept beyond this
    // call.
    auto value = [&]() -> std::variant<std::int32_t, std::string> {
        if (number)
            return *number;
        return std::string(*text);
    };
    if (!unwrittenEmpty()) {
        // While changes are waiting, a new one must queue behind them. Written directly, it could
        // later be overwritten by an older value or wiped by the waiting clear.
        const std::size_t kept = unwrittenCount();
        keep(key, value());
        return writeUnwritten(kept);
    }
    const bool written = write(&Impl::put_, key, [&](sqlite3_stmt* stmt) {
        bindText(stmt, 1, key);
        if (number)
            sqlite3_bind_int64(stmt, 2, *number);
        else
            bindText(stmt, 2, *text);
    });
    if (!written)
        keep(key, value());
    return written;
}

// Binds one upsert: number when it is an int, else text.
int KeyValueStore::Impl::bindAndStep(std::string_view key, const std::int32_t* number, const std::string_view* text,
                                     std::string& reason) {
    Reset reset{put_};
    bindText(put_, 1, key);
    if (number)
        sqlite3_bind_int64(put_, 2, *number);
    else
        bindText(put_, 2, *text);
    const int rc = sqlite3_step(put_);
    if (rc != SQLITE_DONE)
        reason = error();
    return rc;
}

// For statements without parameters. Success is SQLITE_DONE, since none of them returns rows.
int KeyValueStore::Impl::step(sqlite3_stmt* stmt, std::string& reason) {
    Reset reset{stmt};
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        reason = error();
    return rc;
}

// All entries in one transaction, with one retry after a damaged database was replaced. Not
// written, they are kept all together, and written later in one transaction too.
bool KeyValueStore::Impl::putMany(std::span<const Entry> entries) {
    // Entries are kept in order, so the last of two with the same key wins, just as in the
    // transaction.
    auto keepAll = [&] {
        for (const Entry& entry : entries)
            keep(entry.key, entry.value);
    };
    if (!unwrittenEmpty()) {
        const std::size_t kept = unwrittenCount();
        keepAll();
        return writeUnwritten(kept);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Only used for the log: it names the entry being written when something fails, or the
        // first one if the transaction cannot begin. An empty batch still begins and commits a
        // transaction.
        std::string_view key = entries.empty() ? std::string_view("(no keys)") : entries.front().key;
        if (!put_) {
            writeFailed(key, "no database");
            keepAll();
            return false;
        }
        std::string reason;
        int rc = step(begin_, reason);
        for (std::size_t i = 0; rc == SQLITE_DONE && i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            key = entry.key;
            const std::string* text = std::get_if<std::string>(&entry.value);
            // Has to outlive the call below, which receives its address; for an integer it stays
            // unused.
            const std::string_view textView = text ? std::string_view(*text) : std::string_view();
            rc = bindAndStep(key, std::get_if<std::int32_t>(&entry.value), text ? &textView : nullptr, reason);
        }
        if (rc == SQLITE_DONE)
            rc = step(commit_, reason);
        if (rc == SQLITE_DONE) {
            writeSucceeded();
            return true;
        }
        // A failed statement or commit may leave the transaction open; none of it may stay.
        if (!sqlite3_get_autocommit(db_)) {
            std::string ignored;
            step(rollback_, ignored);
        }
        if (attempt == 1 || !recover(rc)) {
            writeFailed(key, reason);
            // The rollback also undid the entries that had gone through, so the whole batch is
            // kept and not just the rest.
            keepAll();
            return false;
        }
    }
    return false;
}

bool KeyValueStore::Impl::remove(std::string_view key, bool& existed) {
    if (!unwrittenEmpty()) {
        const std::size_t kept = unwrittenCount();
        // Asked before the deletion is kept, after which has() would answer false for this key.
        existed = has(key);
        keep(key, std::nullopt);
        return writeUnwritten(kept);
    }
    int changes = 0;
    const bool ok = write(&Impl::del_, key, [&](sqlite3_stmt* stmt) { bindText(stmt, 1, key); }, &changes);
    // A key that was not there is deleted successfully with 0 changed rows, so success and
    // existence are reported separately.
    existed = ok && changes > 0;
    if (!ok) {
        existed = has(key);
        keep(key, std::nullopt);
    }
    return ok;
}

bool KeyValueStore::Impl::clear() {
    if (!unwrittenEmpty()) {
        const std::size_t kept = unwrittenCount();
        keepCleared();
        return writeUnwritten(kept);
    }
    // The key here is only a label for the log, as the statement has no parameters to bind.
    const bool ok = write(&Impl::clear_, "(all keys)", [](sqlite3_stmt*) {});
    if (!ok)
        keepCleared();
    return ok;
}

// Reads the table in key order, then merges the waiting changes into it, so the result agrees with
// what single reads return.
std::vector<KeyValueStore::Entry> KeyValueStore::Impl::list() {
    std::vector<Entry> entries;
    if (!list_)
        return entries;
    int rc;
    {
        Reset reset{list_};
        while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(list_, 0));
            std::string name(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(list_, 0)));
            switch (sqlite3_column_type(list_, 1)) {
            case SQLITE_INTEGER: {
                const std::int64_t v = sqlite3_column_int64(list_, 1);
                // Larger integers were not written by this store and are skipped, in line with
                // getInt(), which gives its default for them.
                if (v >= INT32_MIN && v <= INT32_MAX)
                    entries.push_back({std::move(name), static_cast<std::int32_t>(v)});
                break;
            }
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list_, 1));
                entries.push_back(
                    {std::move(name), std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(list_, 1)))});
                break;
            }
            default:
                break; // written by something else; reads as absent
            }
        }
    }
    // Rows read before an error are still returned, even if the database behind them has just been
    // replaced.
    if (rc != SQLITE_DONE)
        recover(rc); // after the reset above: it replaces the statements
    if (unwrittenEmpty())
        return entries;
    // Both in byte order: merged, the kept changes win.
    std::vector<Entry> merged;
    // After a waiting clear nothing from the file counts, so the merge starts at its end.
    auto stored = unwrittenClear_ ? entries.end() : entries.begin();
    // With a=1 and c=3 stored, b=2 waiting and c waiting to be deleted: a goes out before b, then
    // b itself, then the stored c is skipped and its deletion adds nothing. The result is a=1,
    // b=2.
    for (const auto& [key, value] : unwritten_) {
        for (; stored != entries.end() && stored->key < key; ++stored)
            merged.push_back(std::move(*stored));
        if (stored != entries.end() && stored->key == key)
            ++stored;
        if (value)
            merged.push_back({key, *value});
    }
    for (; stored != entries.end(); ++stored)
        merged.push_back(std::move(*stored));
    return merged;
}

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// An unusable folder does not make construction fail; the store then works in memory, and
// persistent() returns false.
KeyValueStore::KeyValueStore(const std::filesystem::path& dataFolder, Log& log) : impl_(std::make_unique<Impl>(log)) {
    impl_->openInFolder(dataFolder);
}

KeyValueStore KeyValueStore::inMemory(Log& log) {
    auto impl = std::make_unique<Impl>(log);
    impl->openMemory();
    return KeyValueStore(std::move(impl));
}

// Defined here because destroying the unique_ptr needs the complete Impl.
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;
KeyValueStore::~KeyValueStore() = default;

// The default is returned for a missing key, for one that holds text and for a number outside the
// range.
std::int32_t KeyValueStore::getInt(std::string_view key, std::int32_t def) const {
    const auto v = impl_->readInt(key);
    // A value outside 32 bits came from another writer; it is not one of our ints.
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return def;
    return static_cast<std::int32_t>(*v);
}

std::string KeyValueStore::getString(std::string_view key, std::string_view def) const {
    auto v = impl_->readString(key);
    return v ? std::move(*v) : std::string(def);
}

bool KeyValueStore::hasKey(std::string_view key) const { return impl_->has(key); }

// The counter goes up even if the write fails, since the kept value already changes what reads
// return.
bool KeyValueStore::setInt(std::string_view key, std::int32_t value) {
    ++changes_;
    return impl_->put(key, &value, nullptr);
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
    ++changes_;
    return impl_->put(key, nullptr, &value);
}

// Counts as one change however many entries it has: five entries raise the counter by 1.
bool KeyValueStore::setMany(std::span<const Entry> entries) {
    ++changes_;
    return impl_->putMany(entries);
}

// Returns whether the key existed, not whether the deletion reached the file; one that did not is
// kept and tried again later.
bool KeyValueStore::deleteKey(std::string_view key) {
    ++changes_;
    bool existed = false;
    impl_->remove(key, existed);
    return existed;
}

bool KeyValueStore::deleteAll() {
    ++changes_;
    return impl_->clear();
}

// In byte order, with waiting changes included, as list() delivers them.
std::vector<std::string> KeyValueStore::keys() const {
    std::vector<std::string> names;
    for (auto& entry : impl_->list())
        names.push_back(std::move(entry.key));
    return names;
}

std::vector<KeyValueStore::Entry> KeyValueStore::entries() const { return impl_->list(); }

// Empty while the store works in memory.
const std::filesystem::path& KeyValueStore::file() const { return impl_->file_; }

// Can turn false during a run, when recover() finds no way to open a new file.
bool KeyValueStore::persistent() const { return impl_->persistent_; }

// A waiting clear counts as one: with two keys set after it the answer is 3.
std::size_t KeyValueStore::unwritten() const { return impl_->unwrittenCount(); }

} // namespace eng
