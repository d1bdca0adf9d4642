/*
 * Runs the store against real SQLite files and checks what it answers, what a second connection
 * finds in the file and what the log says. Failures are produced for real: a held write lock, a
 * file layer that refuses writes, damaged bytes, denied permissions and children killed while
 * writing. The crash tests follow one path: a child writes and acknowledges through a pipe, the
 * parent kills and reaps it, drains the pipe and then opens the store on the same folder to
 * compare. Stores are closed by leaving a scope, so the order of declarations and braces matters.
 */
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/detail/SqliteHeap.h"
#include "platform/store/detail/WalCheckpointer.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using eng::KeyValueStore;

// Returns an empty string for a file that cannot be opened, because the stream iterator is then at
// its end from the start.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists the databases moved aside. Their "-wal" and "-shm" companions are left out, so that one
// damaged store counts as one file whatever SQLite left beside it.
std::vector<std::filesystem::path> asideFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-") &&
            !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
            found.push_back(entry.path());
    return found;
}

// The same semantics whether the store sits in a file or in SQLite's memory database.
class StoreSemantics : public testing::TestWithParam<bool> {
protected:
    // A parameter of true gives a store in the folder, false one in memory. The folder and the log
    // belong to the fixture and so outlive the store a test keeps as a local variable.
    KeyValueStore open() {
        log.setQuiet(true);
        return GetParam() ? KeyValueStore(folder.path(), log) : KeyValueStore::inMemory(log);
    }
    eng::test::TempFolder folder;
    eng::Log log;
};

TEST_P(StoreSemantics, AbsentKeysReadTheirDefaults) {
    KeyValueStore store = open();
    EXPECT_EQ(store.getInt("HighScore"), 0);
    EXPECT_EQ(store.getInt("ItsLeveln", 1), 1);
    EXPECT_EQ(store.getString("sound"), "");
    EXPECT_EQ(store.getString("sound", "On"), "On");
    EXPECT_FALSE(store.hasKey("HasPlayedBefore"));
    EXPECT_TRUE(store.keys().empty());
}

TEST_P(StoreSemantics, AKeyHoldsOneTypeAndTheOtherTypeReadsAsAbsent) {
    KeyValueStore store = open();
    ASSERT_TRUE(store.setInt("Best Score", 0));
    EXPECT_TRUE(store.hasKey("Best Score"));
    // A stored 0 is a value, so the default of 5 must not replace it.
    EXPECT_EQ(store.getInt("Best Score", 5), 0);
    EXPECT_EQ(store.getString("Best Score", "none"), "none");

    ASSERT_TRUE(store.setString("Best Score", "12"));
    // The text "12" is not parsed into a number: the key has changed its type, and the int read
    // falls back to its default.
    EXPECT_EQ(store.getInt("Best Score", -1), -1);
    EXPECT_EQ(store.getString("Best Score"), "12");
    EXPECT_EQ(store.keys(), std::vector<std::string>{"Best Score"});
}

TEST_P(StoreSemantics, KeysAreCaseSensitiveAndValuesExact) {
    KeyValueStore store = open();
    // The length is given because the literal contains a NUL that would otherwise end it: a, NUL,
    // b and the two bytes of one UTF-8 letter make 5.
    const std::string withNul("a\0b\xc3\xa9", 5);
    store.setInt("CoinCount", INT32_MAX);
    store.setInt("coincount", INT32_MIN);
    store.setString("", withNul);
    store.setString("HasLauncedBefore", "Yes");
    EXPECT_EQ(store.getInt("CoinCount"), INT32_MAX);
    EXPECT_EQ(store.getInt("coincount"), INT32_MIN);
    EXPECT_EQ(store.getString(""), withNul);
    EXPECT_FALSE(store.hasKey("hasLauncedBefore"));
    // The keys come in byte order: the empty key first, then capitals before small letters, which
    // puts "coincount" after "HasLauncedBefore".
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"", "CoinCount", "HasLauncedBefore", "coincount"}));
}

TEST_P(StoreSemantics, DeleteKeyAndDeleteAll) {
    KeyValueStore store = open();
    store.setInt("Buyable_0", 1);
    store.setInt("Buyable_1", 0);
    store.setString("sound", "Off");
    // The result says whether the key was there, so the same call repeated returns false.
    EXPECT_TRUE(store.deleteKey("Buyable_1"));
    EXPECT_FALSE(store.deleteKey("Buyable_1"));
    EXPECT_FALSE(store.hasKey("Buyable_1"));
    EXPECT_EQ(store.getInt("Buyable_0"), 1);

    ASSERT_TRUE(store.deleteAll());
    EXPECT_TRUE(store.keys().empty());
    EXPECT_EQ(store.getInt("Buyable_0"), 0);
    EXPECT_EQ(store.getString("sound"), "");
    store.setInt("Buyable_0", 1);
    EXPECT_EQ(store.getInt("Buyable_0"), 1);
}

TEST_P(StoreSemantics, SetManyWritesEveryEntryInOrder) {
    KeyValueStore store = open();
    store.setInt("CoinCount", 5);
    // Five entries make four keys: CoinCount goes from 5 to 1 to 2 within the batch, and the empty
    // key with an empty string still counts as present.
    const std::vector<KeyValueStore::Entry> entries = {
        {"HasPlayedBefore", 0}, {"sound", std::string("On")}, {"CoinCount", 1}, {"CoinCount", 2}, {"", std::string()}};
    ASSERT_TRUE(store.setMany(entries));
    EXPECT_EQ(store.getInt("HasPlayedBefore", -1), 0);
    EXPECT_EQ(store.getString("sound"), "On");
    EXPECT_EQ(store.getInt("CoinCount"), 2) << "a key given twice keeps the later value";
    EXPECT_TRUE(store.hasKey(""));
    // An empty batch is a success and changes nothing, as the list of keys below confirms.
    EXPECT_TRUE(store.setMany({}));
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"", "CoinCount", "HasPlayedBefore", "sound"}));
}

// A game reads and writes a few counters every few frames: once the statements have run, the
// store reuses SQLite's memory instead of asking the system heap each time.
TEST(KeyValueStore, ReadsAndWritesOfAWarmStoreAskTheSystemHeapForNothing) {
    eng::Log log;
    log.setQuiet(true);
    KeyValueStore store = KeyValueStore::inMemory(log);
    // If SQLite were not using this heap, the counter compared below would say nothing about its
    // allocations.
    ASSERT_TRUE(eng::detail::SqliteHeap::installed());
    auto play = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            // An ASSERT in a lambda leaves the lambda and not the test, so later calls of play
            // still run after a failure.
            ASSERT_TRUE(store.setInt("NumberOfPickUps", store.getInt("NumberOfPickUps") + 1));
            ASSERT_TRUE(store.setInt("GamesPlayed", i));
            ASSERT_TRUE(store.hasKey("GamesPlayed"));
        }
    };
    // The first 20 rounds prepare the statements and fill the caches and may allocate; the 500
    // after them may not. Each round adds one to the counter, hence 520 at the end.
    play(20);
    const std::size_t before = eng::detail::SqliteHeap::systemAllocations();
    play(500);
    EXPECT_EQ(eng::detail::SqliteHeap::systemAllocations(), before);
    EXPECT_EQ(store.getInt("NumberOfPickUps"), 520);
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, StoreSemantics, testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(KeyValueStore, ValuesSurviveReopeningAndTheFolderIsCreated) {
    eng::test::TempFolder folder;
    const auto dataDir = folder.path() / "nested" / "data";
    eng::Log log;
    log.setQuiet(true);
    {
        // The inner scope closes this store before the next one opens, so the values read below
        // come from the disk.
        KeyValueStore store(dataDir, log);
        ASSERT_TRUE(store.persistent());
        store.setInt("LaunchCounter", 3);
        store.setString("FreeGiftTimeStamp", "-8585000000000000000");
    }
    KeyValueStore again(dataDir, log);
    EXPECT_EQ(again.file(), dataDir / "prefs.sqlite3");
    EXPECT_EQ(again.getInt("LaunchCounter"), 3);
    EXPECT_EQ(again.getString("FreeGiftTimeStamp"), "-8585000000000000000");
    EXPECT_TRUE(log.lines().empty());
}

TEST(KeyValueStore, ValuesWrittenByAnotherToolAreNotOurs) {
    eng::test::TempFolder folder;
    eng::Log log;
    log.setQuiet(true);
    // The store opens first because it creates the kv table that the foreign connection then
    // inserts into.
    KeyValueStore store(folder.path(), log);
    store.setInt("seed", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    // The store has its own connection to the file; the timeout lets this insert wait up to 2 s
    // for a lock instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES('big', 4294967296), ('real', 1.5), ('blob', x'00ff');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would read as 0, so getting the
    // default 7 shows that the range is checked.
    EXPECT_EQ(store.getInt("big", 7), 7);
    EXPECT_EQ(store.getInt("real", 7), 7);
    EXPECT_EQ(store.getString("blob", "x"), "x");
    // The three foreign rows are in the table, yet the list of keys leaves them out, in line with
    // the reads that treat them as absent.
    EXPECT_EQ(store.keys(), std::vector<std::string>{"seed"});
}

// The stored value of key as another reader of the file finds it; "" when absent.
std::string inFile(const std::filesystem::path& folder, const char* key) {
    // Opens a connection of its own, which sees committed data and nothing the store merely keeps
    // in memory. A file that cannot be opened or has no kv table also gives "".
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder / KeyValueStore::fileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        // SQLite converts the column to text on request, so an int 7 comes back as "7" and callers
        // compare strings for both types.
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // The statement goes before the connection, since sqlite3_close refuses to close one that
    // still has statements. Both calls accept null.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

TEST(KeyValueStore, ABatchThatCannotBeWrittenIsKeptWholeAndNoneOfItReachesTheFile) {
    eng::test::TempFolder folder;
    eng::Log log;
    log.setQuiet(true);
    KeyValueStore store(folder.path(), log);
    ASSERT_TRUE(store.setInt("CoinCount", 7));
    // Another process holds the write lock past the busy wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once without changing anything, so the store's own write
    // runs out its busy wait and fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.setMany(std::vector<KeyValueStore::Entry>{{"HasPlayedBefore", 0}, {"CoinCount", 0}}));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Both keys are checked because half a batch would show in one of them: the old 7 must stand
    // and the new key must be missing.
    EXPECT_EQ(inFile(folder.path(), "CoinCount"), "7");
    EXPECT_EQ(inFile(folder.path(), "HasPlayedBefore"), "");
    // The store answers from the changes it keeps, so its own view is already that of the finished
    // batch while the file still has the old one.
    EXPECT_EQ(store.getInt("HasPlayedBefore", -1), 0);
    EXPECT_EQ(store.getInt("CoinCount"), 0);
    EXPECT_EQ(store.unwritten(), 2u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot write"), std::string::npos) << log.lines()[0];
    // The next write takes the batch with it.
    EXPECT_TRUE(store.setInt("sound", 1));
    EXPECT_EQ(store.unwritten(), 0u);
    EXPECT_EQ(inFile(folder.path(), "CoinCount"), "0");
    EXPECT_EQ(inFile(folder.path(), "HasPlayedBefore"), "0");
}

// A disk that fills up on demand: SQLite's own file layer, every write refused as a full disk
// refuses it while `full` is set. The default file layer for as long as it lives.
class FillingDisk {
public:
    FillingDisk() {
        // sqlite3_vfs_find initializes SQLite, and SQLite refuses a change of its allocator after
        // that, so the heap must be installed first.
        eng::detail::SqliteHeap::install(); // before SQLite starts, as the store would
        base_ = sqlite3_vfs_find(nullptr);
        // The copy keeps the default layer's functions for deleting files, time, randomness and so
        // on; what is replaced below concerns opened files.
        vfs_ = *base_;
        vfs_.zName = "filling-disk";
        // SQLite allocates szOsFile bytes for a file it opens. The sum makes room for the wrapper
        // and, right behind it, for the default layer's own file object.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = base_;
        vfs_.xOpen = open;
        // The 1 makes this the default layer, so a store that names no layer gets it. SQLite keeps
        // the address of vfs_, which must stay valid until it is unregistered.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // The former default is put back before this layer goes, so that later tests open their files
    // on it. Stores opened through this object must be closed by then, as their connections still
    // point to it.
    ~FillingDisk() {
        sqlite3_vfs_register(base_, 1);
        sqlite3_vfs_unregister(&vfs_);
        full = false;
    }
    // Static because the file functions below are lambdas without captures and receive just the
    // file; atomic because the store's checkpointer can write while a test changes the flag.
    static inline std::atomic<bool> full{false};

private:
    // base must come first: SQLite sees the object as a plain sqlite3_file and the functions cast
    // that pointer back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        // One File further on is the first byte behind the wrapper, the room reserved through
        // szOsFile.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = base->xOpen(base, name, f->real, flags, outFlags);
        // SQLite calls xClose on a file whose pMethods is set, even when opening it failed.
        // Passing on the null of the real file prevents a close of something that was not opened.
        f->base.pMethods = f->real->pMethods ? &methods : nullptr;
        return rc;
    }
    // The entries stand in the order SQLite's struct lays down. Version 3 announces the
    // shared-memory functions, which a write-ahead log needs between processes, and the two
    // memory-mapping functions at the end.
    static inline const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), out, n, at); },
        [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
            // Writes to the database and to its log both pass here. Reads, locks and syncs go
            // through as usual, so a store on a full disk can still read its file.
            return full ? SQLITE_FULL : real(f)->pMethods->xWrite(real(f), in, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
        [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
        [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); },
        [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); },
        [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return real(f)->pMethods->xFetch(real(f), at, n, out); },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); },
    };
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
};

// A full disk loses nothing the session did: sets, a batch and a delete it refuses are read back
// from memory, the file keeps what it had, and the first write that works stores them all, once.
TEST(KeyValueStore, ChangesAFullDiskRefusedAreReadBackAndStoredOnceItTakesThem) {
    // Declared first and so destroyed last, after the stores whose files it serves.
    FillingDisk disk;
    eng::test::TempFolder folder;
    eng::Log log;
    log.setQuiet(true);
    {
        KeyValueStore store(folder.path(), log);
        ASSERT_TRUE(store.setInt("CoinCount", 7));
        ASSERT_TRUE(store.setString("name", "Bo"));
        ASSERT_TRUE(store.setInt("gift", 1));
        FillingDisk::full = true;
        EXPECT_FALSE(store.setInt("CoinCount", 9));
        EXPECT_FALSE(store.setMany(std::vector<KeyValueStore::Entry>{{"Level", 4}, {"name", std::string("Al")}}));
        // deleteKey answers whether the key was there, not whether the file took the change, so it
        // is true here although the disk refused it.
        EXPECT_TRUE(store.deleteKey("gift")) << "it was there";
        // The four are CoinCount, Level, name and the deletion of gift; a deletion is kept as a
        // change of its own, or the key would be read from the file again.
        EXPECT_EQ(store.unwritten(), 4u);
        EXPECT_EQ(store.getInt("CoinCount"), 9);
        EXPECT_EQ(store.getInt("Level"), 4);
        EXPECT_EQ(store.getString("name"), "Al");
        EXPECT_FALSE(store.hasKey("gift"));
        EXPECT_EQ(store.getString("CoinCount", "?"), "?") << "an int stays an int";
        EXPECT_EQ(store.keys(), (std::vector<std::string>{"CoinCount", "Level", "name"}));
        EXPECT_EQ(inFile(folder.path(), "CoinCount"), "7");
        EXPECT_EQ(inFile(folder.path(), "gift"), "1");
        // Three calls were refused and one line was logged: the first failure is reported and
        // those after it are silent until writing works again.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("cannot write \"CoinCount\": database or disk is full; kept in memory"),
                  std::string::npos)
            << log.lines()[0];

        FillingDisk::full = false;
        // The new key is written together with the four kept changes but is not one of them, so
        // the message below says 4.
        EXPECT_TRUE(store.setInt("sound", 1));
        EXPECT_EQ(store.unwritten(), 0u);
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_NE(log.lines()[1].find("writing works again; 4 change(s) kept in memory are written"), std::string::npos)
            << log.lines()[1];
    }
    eng::Log again;
    KeyValueStore reopened(folder.path(), again);
    // CoinCount, Level, name and sound are left; gift is gone, which shows that the kept deletion
    // reached the file too.
    EXPECT_EQ(reopened.entries().size(), 4u);
    EXPECT_EQ(reopened.getInt("CoinCount"), 9);
    EXPECT_EQ(reopened.getInt("Level"), 4);
    EXPECT_EQ(reopened.getString("name"), "Al");
    EXPECT_EQ(reopened.getInt("sound"), 1);
}

// What is still kept when the store closes is written then, if the disk takes it; if not, the log
// says it is lost.
TEST(KeyValueStore, TheCloseWritesWhatIsKeptOrSaysItIsLost) {
    FillingDisk disk;
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "the disk freed before the close" : "still full at the close");
        eng::test::TempFolder folder;
        eng::Log log;
        log.setQuiet(true);
        {
            KeyValueStore store(folder.path(), log);
            ASSERT_TRUE(store.setInt("CoinCount", 7));
            FillingDisk::full = true;
            // The deletion of everything counts as one change and the set after it as a second,
            // which gives the 2 in the messages below. Their order matters: Level is set after the
            // clearing and must survive it.
            EXPECT_FALSE(store.deleteAll());
            EXPECT_FALSE(store.setInt("Level", 2));
            EXPECT_EQ(store.keys(), std::vector<std::string>{"Level"});
            // Set before the brace that closes the store, because the destructor makes the last
            // attempt to write.
            FillingDisk::full = !freed;
        }
        // Cleared for the next round, whose store has to write while it opens.
        FillingDisk::full = false;
        const std::string last = log.lines().back();
        EXPECT_NE(last.find(freed ? "writing works again; 2 change(s)" : "2 change(s) could not be written and are lost"),
                  std::string::npos)
            << last;
        // If the disk freed up, the deletion and the new key both arrived; if not, the file is as
        // it was before either, with 7 and no Level.
        EXPECT_EQ(inFile(folder.path(), "CoinCount"), freed ? "" : "7");
        EXPECT_EQ(inFile(folder.path(), "Level"), freed ? "2" : "");
    }
}

// The content is written to the file as it stands, except for the word "foreign", which makes the
// test build a valid SQLite database whose kv table has other columns.
struct Damage {
    const char* name;
    std::string content;
};

class DamagedDatabase : public testing::TestWithParam<Damage> {};

TEST_P(DamagedDatabase, IsMovedAsideKeptAndReportedOnceAndTheStoreWorks) {
    eng::test::TempFolder folder;
    const auto file = folder.path() / "prefs.sqlite3";
    const std::string& content = GetParam().content;
    if (content == "foreign") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(a, b, c); INSERT INTO kv VALUES(1,2,3);", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    } else {
        std::ofstream(file, std::ios::binary) << content;
    }
    // Read before the store opens, as the reference for the claim that the file moved aside keeps
    // its bytes.
    const std::string before = readBytes(file);

    eng::Log log;
    log.setQuiet(true);
    {
        KeyValueStore store(folder.path(), log);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.getInt("CoinCount"), 0);
        EXPECT_TRUE(store.setInt("CoinCount", 9));
        EXPECT_EQ(store.getInt("CoinCount"), 9);
    }
    const auto aside = asideFiles(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    // Compared inside EXPECT_TRUE so that a failure prints the message and not pages of binary
    // data.
    EXPECT_TRUE(readBytes(aside[0]) == before) << "the damaged file was not kept as it was";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("moved aside to " + aside[0].string()), std::string::npos) << log.lines()[0];

    // The fresh store is a healthy one: reopening it moves nothing more aside.
    KeyValueStore again(folder.path(), log);
    EXPECT_EQ(again.getInt("CoinCount"), 9);
    EXPECT_EQ(asideFiles(folder.path()).size(), 1u);
    // The second store writes to the same log, so a count still at 1 means that it had nothing to
    // report.
    EXPECT_EQ(log.lines().size(), 1u);
}

// The fixed seed gives the same 4096 bytes on each run, so a failure can be repeated.
std::string pageOfNoise() {
    std::string noise(4096, '\0');
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    return noise;
}

// The second kind has a correct 16-byte signature, NUL included, and then 4096 bytes of noise: it
// gets past a check of the signature and fails on what follows. The length 16 is needed to keep
// the NUL.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedDatabase,
    testing::Values(Damage{"NotADatabase", "this is not a database at all, just some text\n"},
                    Damage{"HeaderThenNoise", std::string("SQLite format 3\0", 16) + pageOfNoise()},
                    Damage{"ForeignTable", "foreign"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyValueStore, UnwritableFolderFallsBackToMemoryAndSaysSo) {
    eng::test::TempFolder folder;
    std::ofstream(folder.path() / "blocker") << "a file where the folder should be";
    eng::Log log;
    log.setQuiet(true);
    // The path leads through a regular file, so the folder cannot be created by any user, root
    // included. Permissions would not stop a test run as root.
    KeyValueStore store(folder.path() / "blocker" / "data", log);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.setInt("CoinCount", 2));
    EXPECT_EQ(store.getInt("CoinCount"), 2);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("kept in memory"), std::string::npos);
}

// A child sets keys in a loop and acknowledges each set through a pipe; it is killed at a random
// moment. Two children share the folder, so the busy timeout is exercised as well.
pid_t startWriter(const std::filesystem::path& folder, int writer, int ackFd) {
    const pid_t pid = fork();
    // The parent returns here with the child's pid; the child goes on below and leaves through
    // _exit or a signal, so it does not return into the test.
    if (pid != 0)
        return pid;
    eng::Log log;
    log.setQuiet(true);
    KeyValueStore store(folder, log);
    // Acknowledging sets that only reach memory would prove nothing.
    if (!store.persistent() || !log.lines().empty())
        _exit(5);
    // The keys repeat after 500 sets and a multiple of 3 is stored as a string. As 500 is not a
    // multiple of 3, a key changes its type over time: key 0 gets the string "0", then the ints
    // 500 and 1000, then the string "1500".
    for (std::int32_t i = 0;; ++i) {
        const std::string key = "w" + std::to_string(writer) + "_" + std::to_string(i % 500);
        const bool ok = (i % 3 == 0) ? store.setString(key, std::to_string(i)) : store.setInt(key, i);
        if (!ok)
            _exit(3);
        // Sent after the set has returned, so an acknowledged value was accepted by the store.
        // Pipe writes this small are atomic, which keeps the records of the two writers from
        // mixing.
        const std::int32_t ack[2] = {writer, i};
        if (write(ackFd, ack, sizeof ack) != static_cast<ssize_t>(sizeof ack))
            _exit(4);
    }
}

TEST(KeyValueStore, EveryAcknowledgedSetSurvivesSigkill) {
    eng::test::TempFolder folder;
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t a = startWriter(folder.path(), 0, fds[1]);
        const pid_t b = startWriter(folder.path(), 1, fds[1]);
        // The write ends left are then those of the children, so reading the pipe ends once both
        // are dead.
        close(fds[1]);
        // The random moment counts from the first acknowledged set: on a loaded machine the writers
        // can take longer than the whole delay just to open the store.
        pollfd first{fds[0], POLLIN, 0};
        // The result is checked after both children are killed and reaped; an ASSERT here would
        // leave them running.
        const int started = poll(&first, 1, 20000);
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 250));
        kill(a, SIGKILL);
        // The second writer runs on for up to 29 ms, so it also has to cope with the other one
        // dying in the middle of its work.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 30));
        kill(b, SIGKILL);
        int status = 0;
        waitpid(a, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "writer 0 stopped by itself with " << WEXITSTATUS(status);
        waitpid(b, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "writer 1 stopped by itself with " << WEXITSTATUS(status);
        ASSERT_EQ(started, 1) << "no writer acknowledged a set within 20 s";

        // The last acknowledged value of each key must read back. Each writer may also have committed
        // one more set whose acknowledgement the kill cut off; that key may hold the newer value.
        std::map<std::string, std::int32_t> expected;
        // With -1 for a writer that acknowledged nothing, the set it may have had in flight comes
        // out as number 0, its first.
        std::int32_t lastAck[2] = {-1, -1};
        std::int32_t ack[2];
        // Acknowledgements stay in the pipe after the writers die. They are read in order, so a
        // later value of a key replaces an earlier one; a cut-off record ends the loop.
        while (read(fds[0], ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
            expected["w" + std::to_string(ack[0]) + "_" + std::to_string(ack[1] % 500)] = ack[1];
            lastAck[ack[0]] = ack[1];
        }
        close(fds[0]);
        ASSERT_GT(expected.size(), 0u);

        eng::Log log;
        log.setQuiet(true);
        KeyValueStore store(folder.path(), log);
        for (const auto& [key, value] : expected) {
            // The digit after the w names the writer: 1 in "w1_42".
            const int writer = key[1] - '0';
            // The writers store digits, so "?" can come back just as the default, which tells an
            // int or a missing key from a string.
            const bool isString = store.getString(key, "?") != "?";
            const std::int32_t stored = isString ? std::stoi(store.getString(key)) : store.getInt(key, -1);
            // Example: with 1203 acknowledged last, set 1204 may have been committed too. Key 204
            // may then hold its acknowledged 704 or 1204, while key 205 must hold exactly 705.
            const std::int32_t inFlight = lastAck[writer] + 1;
            ASSERT_TRUE(stored == value || (stored == inFlight && inFlight % 500 == value % 500))
                << key << " holds " << stored << ", acknowledged " << value << ", round " << round;
            // The type has to match the value that was found, so a value of one set with the type
            // of another would show.
            EXPECT_EQ(isString, stored % 3 == 0) << key;
        }
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

// The log may not exist at the moment of asking. The overload with an error code reports that
// without throwing, and it counts as 0.
std::uintmax_t sizeOr0(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

// Asks the file itself, so the sizes computed from it hold whatever page size SQLite was built
// with. Gives 0 if the file cannot be read.
int pageSizeOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        size = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return size;
}

TEST(KeyValueStore, ALongWriteLoopKeepsTheLogUnderItsBound) {
    eng::test::TempFolder folder;
    eng::Log log;
    log.setQuiet(true);
    KeyValueStore store(folder.path(), log);
    ASSERT_TRUE(store.persistent());
    const auto wal = store.file().string() + "-wal";
    // The bound below is in bytes: a log starts with a 32-byte header, and a frame is 24 bytes of
    // header and one page. With pages of 4096 bytes a frame takes 4120.
    const int page = pageSizeOf(store.file());
    ASSERT_GT(page, 0);
    // The frames of one transaction may come on top of the limit; a set here writes one or two.
    const std::uintmax_t bound =
        32 + static_cast<std::uintmax_t>(eng::detail::WalCheckpointer::maxFrames + 4) * (24 + page);
    std::uintmax_t largest = 0;
    constexpr int sets = 20000; // about ten times the bound's frames
    // The size is sampled along the way as well as at the end, so a log shortened later cannot
    // hide how long it had been.
    for (int i = 0; i < sets; ++i) {
        ASSERT_TRUE(store.setInt("Buyable_" + std::to_string(i % 64), i));
        if (i % 16 == 0)
            largest = std::max(largest, sizeOr0(wal));
    }
    largest = std::max(largest, sizeOr0(wal));
    EXPECT_LE(largest, bound) << "the log grew past its bound";
    EXPECT_GT(largest, 0u);
    // The expected value is the last i below 20000 that leaves k when divided by 64: for k = 0 it
    // is 312 * 64 = 19968, for k = 31 it is 19999, for k = 63 it is 311 * 64 + 63 = 19967.
    for (int k = 0; k < 64; ++k)
        ASSERT_EQ(store.getInt("Buyable_" + std::to_string(k), -1), (sets - 1 - k) / 64 * 64 + k);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(KeyValueStore, AReaderElsewhereHoldsTheFoldBackUpButNotTheWrites) {
    eng::test::TempFolder folder;
    eng::Log log;
    log.setQuiet(true);
    KeyValueStore store(folder.path(), log);
    const auto wal = store.file().string() + "-wal";
    const std::uintmax_t frame = 24 + static_cast<std::uintmax_t>(pageSizeOf(store.file()));
    const int limit = eng::detail::WalCheckpointer::maxFrames;

    // Another connection in the middle of a read: nothing it might read may be overwritten.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(store.file().c_str(), &reader), SQLITE_OK);
    // BEGIN alone fixes no view of the data; the SELECT does, and the open transaction holds on to
    // it after the rows are read.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM kv;", nullptr, nullptr, nullptr), SQLITE_OK);
    int i = 0;
    // Two and a half times the limit in sets, each of them at least one frame, so a log held by
    // the reader must pass twice the limit.
    for (; i < 2 * limit + limit / 2; ++i)
        ASSERT_TRUE(store.setInt("Buyable_" + std::to_string(i % 64), i));
    const std::uintmax_t held = sizeOr0(wal);
    EXPECT_GT(held, 2 * limit * frame) << "the reader did not hold the log; the case tests nothing";

    // Let go, the log is folded back at the next wait and starts again: it grows no further.
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    // i continues from the first loop, so the values stay distinct. Without a fold these sets
    // would add about four limits to the file.
    for (const int end = i + 4 * limit; i < end; ++i)
        ASSERT_TRUE(store.setInt("Buyable_" + std::to_string(i % 64), i));
    // The file keeps the length it reached, but a log that starts again overwrites it from the
    // front. One more limit is allowed for what is written before the fold.
    EXPECT_LE(sizeOr0(wal), held + (limit + 4) * frame);
    EXPECT_EQ(store.getInt("Buyable_" + std::to_string((i - 1) % 64)), i - 1);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// The database file alone, without its log, as a copy elsewhere: what has been folded back.
// The log header's checkpoint sequence number: it grows each time the log starts again.
std::uint32_t logGeneration(const std::filesystem::path& wal) {
    // Bytes 12 to 15 hold the number with the highest byte first: 0, 0, 1, 2 means 258. The header
    // is zeroed beforehand, so a missing or very short log gives 0.
    std::ifstream in(wal, std::ios::binary);
    unsigned char header[16] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    return std::uint32_t(header[12]) << 24 | std::uint32_t(header[13]) << 16 | std::uint32_t(header[14]) << 8 |
           header[15];
}

// Copies the main file without its log and reads the copy, so whatever is still only in the log is
// missing from the result. A copy that cannot be opened or read gives an empty map or a partial
// one, and the caller tries again.
std::map<std::string, std::int32_t> foldedBack(const std::filesystem::path& file, const std::filesystem::path& scratch) {
    std::filesystem::create_directories(scratch);
    const auto copy = scratch / "copy.sqlite3";
    // copy_file fails on an existing target, and a log left beside the previous copy could be
    // applied to the new one, so all three names are cleared first.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(copy.string() + suffix);
    std::filesystem::copy_file(file, copy);
    std::map<std::string, std::int32_t> values;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            values[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return values;
}

TEST(KeyValueStore, TheBackgroundCheckpointerFoldsTheLogBackWhileTheStoreIsOpen) {
    eng::test::TempFolder folder;
    eng::Log log;
    log.setQuiet(true);
    KeyValueStore store(folder.path(), log);
    ASSERT_TRUE(store.persistent());
    const auto wal = store.file().string() + "-wal";
    EXPECT_GT(sizeOr0(wal), 0u) << "the log is made when the store opens";
    // Empty both when the table has no rows and when the table itself is still in the log alone.
    EXPECT_TRUE(foldedBack(store.file(), folder.path() / "scratch").empty());

    // Enough sets for a step, then a pause in which the writer does nothing.
    std::map<std::string, std::int32_t> written;
    for (int i = 0; i < 300; ++i) {
        const std::string key = "key" + std::to_string(i);
        ASSERT_TRUE(store.setInt(key, i * 3));
        written[key] = i * 3;
    }
    const std::uintmax_t afterWrites = sizeOr0(wal);
    // Read before the wait, as the mark against which the restart of the log is recognized further
    // down.
    const std::uint32_t generation = logGeneration(wal);
    std::map<std::string, std::int32_t> inFile;
    // Up to 100 looks 50 ms apart, about 5 s besides the copying, and done as soon as the file
    // alone has all 300 values.
    for (int wait = 0; wait < 100 && inFile != written; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        inFile = foldedBack(store.file(), folder.path() / "scratch");
    }
    EXPECT_EQ(inFile, written) << "the database file alone lacks what was set";
    // The log then starts again from its beginning: the next sets do not make the file longer.
    // The pages reach the file a moment before the checkpointer starts the new log; on a busy
    // machine the sets below could otherwise come in between. (Had the new log started before the
    // generation was read, the wait ends at its limit with the log already started.)
    for (int wait = 0; wait < 100 && logGeneration(wal) == generation; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Negative values differ from the ones written before, except for 0, so key5 reading -5 shows
    // that a value from the restarted log wins over the 15 in the file.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(store.setInt("key" + std::to_string(i), -i));
    EXPECT_LE(sizeOr0(wal), afterWrites);
    EXPECT_EQ(store.getInt("key5"), -5);
}

// A child sets the same value under many keys in one batch, over and over, acknowledging each
// batch; killed at a random moment, every key must hold one batch's value.
TEST(KeyValueStore, ABatchSurvivesSigkillWholeOrNotAtAll) {
    eng::test::TempFolder folder;
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            eng::Log log;
            log.setQuiet(true);
            KeyValueStore store(folder.path(), log);
            if (!store.persistent())
                _exit(5);
            std::vector<KeyValueStore::Entry> batch(66);
            // Counting starts at 1, which leaves 0 free to mean that no batch was acknowledged.
            for (std::int32_t i = 1;; ++i) {
                for (std::size_t k = 0; k < batch.size(); ++k)
                    batch[k] = {"Buyable_" + std::to_string(k), i};
                // The acknowledgement follows the commit, so the number sent is that of a batch
                // the store has accepted in full.
                if (!store.setMany(batch))
                    _exit(3);
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                    _exit(4);
            }
        }
        // Without this the parent would hold a write end itself, and the loop that drains the pipe
        // would not end.
        close(fds[1]);
        pollfd first{fds[0], POLLIN, 0};
        const int started = poll(&first, 1, 20000);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 200));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        ASSERT_EQ(started, 1) << "no batch acknowledged within 20 s";
        std::int32_t lastAck = 0;
        std::int32_t ack = 0;
        // The last number is enough, because a batch overwrites all 66 keys and leaves nothing of
        // the one before.
        while (read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack))
            lastAck = ack;
        close(fds[0]);

        eng::Log log;
        log.setQuiet(true);
        KeyValueStore store(folder.path(), log);
        // A whole batch leaves a single number in the set. A key that was not written reads as -1
        // and would add a second one.
        std::set<std::int32_t> seen;
        for (int k = 0; k < 66; ++k)
            seen.insert(store.getInt("Buyable_" + std::to_string(k), -1));
        ASSERT_EQ(seen.size(), 1u) << "keys of one batch hold different batches' values, round " << round;
        // After acknowledging 17 the child may have committed 18 and died before saying so; both
        // are right, 16 or 19 would not be.
        EXPECT_TRUE(*seen.begin() == lastAck || *seen.begin() == lastAck + 1)
            << "holds batch " << *seen.begin() << ", acknowledged " << lastAck;
    }
}

// A store file this user may not read and write. The store runs in a child that, when the tests
// run as root (whom file modes do not stop), first becomes the unprivileged user "nobody".
struct Denial {
    const char* name;
    mode_t fileMode;
    bool fileOwnedByAnother; // needs root to set up
    // Set where the folder belongs to root as well, so that the user cannot create files beside
    // the database either.
    bool folderOwnedByAnother;
    const char* fix;         // what the message must tell the user to run
};

class DeniedDatabase : public testing::TestWithParam<Denial> {};

TEST_P(DeniedDatabase, StaysInPlaceAndTheStoreSaysHowToMendIt) {
    const Denial& denial = GetParam();
    const bool root = geteuid() == 0;
    if ((denial.fileOwnedByAnother || denial.folderOwnedByAnother) && !root)
        GTEST_SKIP() << "making a file another user's needs root";
    // Without root the child stays the user who runs the tests, and the cases left are those about
    // a file of one's own.
    const uid_t user = root ? 65534 : geteuid();
    const gid_t group = root ? 65534 : getegid();

    eng::test::TempFolder top;
    const auto folder = top.path() / "data";
    const auto file = folder / "prefs.sqlite3";
    {
        eng::Log log;
        log.setQuiet(true);
        KeyValueStore store(folder, log);
        ASSERT_TRUE(store.setInt("CoinCount", 41));
    }
    // The checks below compare the database file alone, so nothing may be left in a log beside it.
    ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal")) << "a clean close folds the log back";
    const std::string before = readBytes(file);
    // The temporary folder above must let other users through, or the child would be refused there
    // and not at the file.
    ASSERT_EQ(chmod(top.path().c_str(), 0755), 0);
    // Owner 0 is root. Where the test does not run as root, the ids passed are the user's own, so
    // the call changes nothing and is allowed.
    ASSERT_EQ(chown(folder.c_str(), denial.folderOwnedByAnother ? 0 : user, denial.folderOwnedByAnother ? 0 : group), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(file.c_str(), denial.fileOwnedByAnother ? 0 : user, denial.fileOwnedByAnother ? 0 : group), 0);
    ASSERT_EQ(chmod(file.c_str(), denial.fileMode), 0);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The order matters: groups first, then the group id, the user id last, because a process
        // that has given up root can no longer change its groups.
        if (root && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0))
            _exit(10);
        // The case is only a case if the system really refuses this user.
        const int fd = ::open(file.c_str(), O_RDWR);
        // The error must be EACCES. Another one, such as a missing file, would mean that the setup
        // failed and not that access was denied.
        if (fd >= 0 || errno != EACCES)
            _exit(11);
        eng::Log log;
        log.setQuiet(true);
        KeyValueStore store(folder, log);
        // The log lives in the child's memory, so its lines travel through the pipe, each ended by
        // a newline that the parent can count.
        for (const std::string& line : log.lines()) {
            const std::string text = line + "\n";
            if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                _exit(12);
        }
        if (store.persistent())
            _exit(13);
        // The store has to stay usable in memory. The 3 set here must not reach the file, where
        // the parent looks for 41 at the end.
        if (!store.setInt("CoinCount", 3) || store.getInt("CoinCount") != 3)
            _exit(14);
        _exit(0);
    }
    close(fds[1]);
    std::string said;
    char buffer[512];
    // Reads until the child exits and its write end closes. This comes before waitpid, so a child
    // with much to say cannot block on a full pipe while the parent waits for it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died: " << said;
    ASSERT_NE(WEXITSTATUS(status), 10) << "could not become an unprivileged user";
    ASSERT_NE(WEXITSTATUS(status), 11) << "the system lets the user open the file; the case tests nothing";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the store in the child failed (" << WEXITSTATUS(status) << "): " << said;

    ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no permission to read and write " + file.string()), std::string::npos) << said;
    EXPECT_NE(said.find("values are kept in memory"), std::string::npos) << said;
    EXPECT_NE(said.find(denial.fix), std::string::npos) << said;

    EXPECT_TRUE(asideFiles(folder).empty()) << "the file was moved aside";
    // Gives the owner access again, which a test run without root needs in order to read the file
    // and to open the store on it.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    EXPECT_TRUE(readBytes(file) == before) << "the file was changed";
    eng::Log log;
    log.setQuiet(true);
    KeyValueStore again(folder, log);
    EXPECT_EQ(again.getInt("CoinCount"), 41);
}

// The advice depends on the owner: one's own file needs its mode changed, another user's needs a
// new owner. Modes 0444 and 0644 leave the file readable, but the store needs to write as well, so
// they count as denied like 0000 and 0600.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeniedDatabase,
    testing::Values(Denial{"UnreadableOwnFile", 0000, false, false, "To fix: chmod u+rw '"},
                    Denial{"ReadOnlyOwnFile", 0444, false, false, "To fix: chmod u+rw '"},
                    Denial{"AnotherUsersFile", 0644, true, false, "To fix: sudo chown -R "},
                    Denial{"AnotherUsersFileAndFolder", 0644, true, true, "To fix: sudo chown -R "},
                    Denial{"AnotherUsersUnreadableFile", 0600, true, false, "To fix: sudo chown -R "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
