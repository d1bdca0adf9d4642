#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <fstream>
#include <map>
#include <poll.h>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using eng::KeyValueStore;

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
    EXPECT_EQ(store.getInt("Best Score", 5), 0);
    EXPECT_EQ(store.getString("Best Score", "none"), "none");

    ASSERT_TRUE(store.setString("Best Score", "12"));
    EXPECT_EQ(store.getInt("Best Score", -1), -1);
    EXPECT_EQ(store.getString("Best Score"), "12");
    EXPECT_EQ(store.keys(), std::vector<std::string>{"Best Score"});
}

TEST_P(StoreSemantics, KeysAreCaseSensitiveAndValuesExact) {
    KeyValueStore store = open();
    const std::string withNul("a\0b\xc3\xa9", 5);
    store.setInt("CoinCount", INT32_MAX);
    store.setInt("coincount", INT32_MIN);
    store.setString("", withNul);
    store.setString("HasLauncedBefore", "Yes");
    EXPECT_EQ(store.getInt("CoinCount"), INT32_MAX);
    EXPECT_EQ(store.getInt("coincount"), INT32_MIN);
    EXPECT_EQ(store.getString(""), withNul);
    EXPECT_FALSE(store.hasKey("hasLauncedBefore"));
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"", "CoinCount", "HasLauncedBefore", "coincount"}));
}

TEST_P(StoreSemantics, DeleteKeyAndDeleteAll) {
    KeyValueStore store = open();
    store.setInt("Buyable_0", 1);
    store.setInt("Buyable_1", 0);
    store.setString("sound", "Off");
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

INSTANTIATE_TEST_SUITE_P(FileAndMemory, StoreSemantics, testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(KeyValueStore, ValuesSurviveReopeningAndTheFolderIsCreated) {
    eng::test::TempFolder folder;
    const auto dataDir = folder.path() / "nested" / "data";
    eng::Log log;
    log.setQuiet(true);
    {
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
    KeyValueStore store(folder.path(), log);
    store.setInt("seed", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 2000);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES('big', 4294967296), ('real', 1.5), ('blob', x'00ff');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(store.getInt("big", 7), 7);
    EXPECT_EQ(store.getInt("real", 7), 7);
    EXPECT_EQ(store.getString("blob", "x"), "x");
    EXPECT_EQ(store.keys(), std::vector<std::string>{"seed"});
}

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
    EXPECT_TRUE(readBytes(aside[0]) == before) << "the damaged file was not kept as it was";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("moved aside to " + aside[0].string()), std::string::npos) << log.lines()[0];

    // The fresh store is a healthy one: reopening it moves nothing more aside.
    KeyValueStore again(folder.path(), log);
    EXPECT_EQ(again.getInt("CoinCount"), 9);
    EXPECT_EQ(asideFiles(folder.path()).size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

std::string pageOfNoise() {
    std::string noise(4096, '\0');
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    return noise;
}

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
    if (pid != 0)
        return pid;
    eng::Log log;
    log.setQuiet(true);
    KeyValueStore store(folder, log);
    // Acknowledging sets that only reach memory would prove nothing.
    if (!store.persistent() || !log.lines().empty())
        _exit(5);
    for (std::int32_t i = 0;; ++i) {
        const std::string key = "w" + std::to_string(writer) + "_" + std::to_string(i % 500);
        const bool ok = (i % 3 == 0) ? store.setString(key, std::to_string(i)) : store.setInt(key, i);
        if (!ok)
            _exit(3);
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
        close(fds[1]);
        // The random moment counts from the first acknowledged set: on a loaded machine the writers
        // can take longer than the whole delay just to open the store.
        pollfd first{fds[0], POLLIN, 0};
        const int started = poll(&first, 1, 20000);
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 250));
        kill(a, SIGKILL);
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
        std::int32_t lastAck[2] = {-1, -1};
        std::int32_t ack[2];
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
            const int writer = key[1] - '0';
            const bool isString = store.getString(key, "?") != "?";
            const std::int32_t stored = isString ? std::stoi(store.getString(key)) : store.getInt(key, -1);
            const std::int32_t inFlight = lastAck[writer] + 1;
            ASSERT_TRUE(stored == value || (stored == inFlight && inFlight % 500 == value % 500))
                << key << " holds " << stored << ", acknowledged " << value << ", round " << round;
            EXPECT_EQ(isString, stored % 3 == 0) << key;
        }
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

} // namespace
