#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class Log;

/// Persistent 32-bit ints and strings by case-sensitive key, one SQLite table, written through on
/// every set. A key holds one type; reading it as the other type gives the default. Main thread
/// only. The write-ahead log is folded back into the file by a private background thread, so no
/// call here syncs the disk itself (a set that meets that thread starting the next log waits for
/// its one sync); the log stays under 512 frames (2 MiB of small values), and a set waits for the
/// fold-back only when the log is that long, which takes sets faster than the disk syncs
/// (hundreds a second on a busy disk).
class KeyValueStore {
public:
    /// One stored key and its value, for listing.
    struct Entry {
        std::string key;
        std::variant<std::int32_t, std::string> value;
    };

    /// File name of the database inside the data folder.
    static constexpr const char* fileName = "prefs.sqlite3";

    /// Opens or creates <dataFolder>/prefs.sqlite3 (creating the folder). A database SQLite finds
    /// damaged is renamed aside with a time stamp and reported once in log; a fresh one replaces it.
    /// A file this user may not read and write stays where it is: the log says what is in the way
    /// and how to mend it. When no file can be used the store lives in memory for this run (also
    /// reported). log must outlive the store.
    KeyValueStore(const std::filesystem::path& dataFolder, Log& log);
    /// A store in SQLite's memory database, same code paths; for tests and tools.
    static KeyValueStore inMemory(Log& log);

    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;
    ~KeyValueStore();

    /// The int under key, or def when absent or a string.
    std::int32_t getInt(std::string_view key, std::int32_t def = 0) const;
    /// The string under key, or def when absent or an int.
    std::string getString(std::string_view key, std::string_view def = "") const;
    bool hasKey(std::string_view key) const;

    /// Each set is committed before it returns (it survives the process being killed). Returns false
    /// when it could not be written (a full disk, say): the change is then kept in memory, reads see
    /// it, and every later write (and the close) first tries to write what is kept, all in one
    /// transaction. The failure is logged once, and so is the write that works again.
    bool setInt(std::string_view key, std::int32_t value);
    bool setString(std::string_view key, std::string_view value);
    /// Sets every entry in one transaction, in order (a key given twice keeps the later value):
    /// all are committed before it returns, or none is and it returns false (and all are kept, as
    /// a set's value is). One commit costs about what one set does.
    bool setMany(std::span<const Entry> entries);
    /// Returns whether the key was there (a delete not written is kept, as a set is).
    bool deleteKey(std::string_view key);
    /// Removes every key. Returns false when it could not be written (and keeps that, as a set).
    bool deleteAll();
    /// Changes kept in memory because they could not be written yet; 0 when the file has them all.
    std::size_t unwritten() const;

    /// Every key in byte order.
    std::vector<std::string> keys() const;
    /// Every key with its value, in byte order.
    std::vector<Entry> entries() const;

    /// The database file; empty when the store lives in memory.
    const std::filesystem::path& file() const;
    /// False when the store lives in memory (asked for, or no file could be used).
    bool persistent() const;
    /// Grows with every set or delete through this store, so a reader that shows a stored value
    /// each frame can tell cheaply whether it may have changed.
    std::uint64_t changes() const { return changes_; }

    class Impl;

private:
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::uint64_t changes_ = 0;
};

} // namespace eng
