// The longest call the key-value store makes the game thread wait, against a raw prepared SQLite
// upsert on a database with the same settings (WAL, synchronous=NORMAL, same table), op by op and
// interleaved so both see the same machine state. Game-like use: the first call after opening a
// fresh install (the 66 first-run defaults in one transaction against raw upserts in one), the
// first set after opening a store that exists, a set every frame and reads. Then a tight loop,
// which no game makes: the store keeps its log bounded there, the raw peer lets it grow.
// Output, one line per measure:
//   store open: X ms (raw SQLite open: Y ms)
//   first call of a fresh install: p50 X ms, longest Y ms (raw SQLite upserts: ...)
//   first set after open: p50 X ms, longest Y ms (raw SQLite upsert: ...)
//   set every frame (16.7 ms): p50 X ms, longest Y ms (raw SQLite upsert: p50 Z ms, longest W ms)
//   get: longest X ms
//   longest store call: X ms (raw SQLite upsert: Y ms)
//   tight loop of N sets: p50 X ms, p99 Y ms, longest Z ms (raw SQLite upsert: ...)
//   write-ahead log in the tight loop: at most X bytes, bound B bytes (raw SQLite: Y bytes)
// Usage: store_bench [ROUNDS] [TIGHT_SETS]
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/detail/WalCheckpointer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct RawUpsert {
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;

    explicit RawUpsert(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_busy_timeout(db, 2000);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; "
                     "PRAGMA journal_size_limit=1048576; "
                     "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db,
                           "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                           "excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &put, nullptr);
    }
    ~RawUpsert() {
        sqlite3_finalize(put);
        sqlite3_close(db);
    }
    bool set(const std::string& key, int value) {
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(put, 2, value);
        const bool ok = sqlite3_step(put) == SQLITE_DONE;
        sqlite3_reset(put);
        return ok;
    }
    bool setAll(const std::vector<eng::KeyValueStore::Entry>& entries) {
        bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const auto& e : entries)
            ok = ok && set(e.key, std::get<std::int32_t>(e.value));
        return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }
};

struct Stats {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double at(double q) {
        if (ms.empty())
            return 0;
        std::sort(ms.begin(), ms.end());
        return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
    }
    double max() { return at(1.0); }
};

std::uintmax_t sizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int tightSets = argc > 2 ? std::max(100, std::atoi(argv[2])) : 20000;
    const int pacedSets = 384;
    const auto root = std::filesystem::temp_directory_path() / ("store-bench-" + std::to_string(std::random_device{}()));
    eng::Log log;
    log.setQuiet(true);
    int failures = 0;

    std::vector<eng::KeyValueStore::Entry> defaults;
    defaults.push_back({"HasPlayedBefore", 0});
    defaults.push_back({"CoinCount", 0});
    for (int i = 0; i < 64; ++i)
        defaults.push_back({"Buyable_" + std::to_string(i), i == 0 ? 1 : 0});

    Stats open, rawOpen, fresh, rawFresh, firstSet, rawFirstSet, paced, rawPaced, gets;
    for (int r = 0; r < rounds; ++r) {
        const auto folder = root / std::to_string(r);
        std::filesystem::create_directories(folder / "store");
        const auto rawFile = folder / "raw.sqlite3";
        {
            // A fresh install: open, then the first frame writes the defaults.
            auto t0 = Clock::now();
            eng::KeyValueStore kv(folder / "store", log);
            open.add(msSince(t0));
            t0 = Clock::now();
            RawUpsert raw(rawFile);
            rawOpen.add(msSince(t0));
            t0 = Clock::now();
            failures += !kv.setMany(defaults);
            fresh.add(msSince(t0));
            t0 = Clock::now();
            failures += !raw.setAll(defaults);
            rawFresh.add(msSince(t0));
        }
        // A later launch: the first set after opening what the last one left.
        eng::KeyValueStore kv(folder / "store", log);
        RawUpsert raw(rawFile);
        auto t0 = Clock::now();
        failures += !kv.setInt("CoinCount", r);
        firstSet.add(msSince(t0));
        t0 = Clock::now();
        failures += !raw.set("CoinCount", r);
        rawFirstSet.add(msSince(t0));
    }

    // A set every frame at 60 Hz, ten times a game's rate at the very least, long enough for
    // several checkpoints, and reads.
    {
        const auto folder = root / "paced";
        std::filesystem::create_directories(folder / "store");
        eng::KeyValueStore kv(folder / "store", log);
        RawUpsert raw(folder / "raw.sqlite3");
        for (int i = 0; i < pacedSets; ++i) {
            const std::string& key = defaults[static_cast<std::size_t>(i) % defaults.size()].key;
            // Turn about, so neither always comes first after the pause.
            for (int turn = 0; turn < 2; ++turn) {
                const auto t0 = Clock::now();
                if ((turn == 0) == (i % 2 == 0)) {
                    failures += !kv.setInt(key, i);
                    paced.add(msSince(t0));
                } else {
                    failures += !raw.set(key, i);
                    rawPaced.add(msSince(t0));
                }
            }
            const auto t0 = Clock::now();
            failures += kv.getInt(key, -1) != i;
            gets.add(msSince(t0));
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
    }

    Stats tight, rawTight;
    std::uintmax_t walMax = 0;
    std::uintmax_t rawWalMax = 0;
    int pageSize = 4096;
    {
        const auto folder = root / "tight";
        std::filesystem::create_directories(folder / "store");
        eng::KeyValueStore kv(folder / "store", log);
        RawUpsert raw(folder / "raw.sqlite3");
        sqlite3_stmt* page = nullptr;
        if (sqlite3_prepare_v2(raw.db, "PRAGMA page_size", -1, &page, nullptr) == SQLITE_OK &&
            sqlite3_step(page) == SQLITE_ROW)
            pageSize = sqlite3_column_int(page, 0);
        sqlite3_finalize(page);
        const auto wal = kv.file().string() + "-wal";
        const auto rawWal = (folder / "raw.sqlite3").string() + "-wal";
        for (int i = 0; i < tightSets; ++i) {
            const std::string& key = defaults[static_cast<std::size_t>(i) % defaults.size()].key;
            auto t0 = Clock::now();
            failures += !kv.setInt(key, i);
            tight.add(msSince(t0));
            t0 = Clock::now();
            failures += !raw.set(key, i);
            rawTight.add(msSince(t0));
            if (i % 64 == 0)
                walMax = std::max(walMax, sizeOf(wal));
        }
        walMax = std::max(walMax, sizeOf(wal));
        rawWalMax = sizeOf(rawWal);
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);

    // Opening comes before the first frame; every other call is one a frame could make.
    const double longest = std::max({fresh.max(), firstSet.max(), paced.max(), gets.max()});
    const double rawLongest = std::max({rawFresh.max(), rawFirstSet.max(), rawPaced.max()});
    const std::uintmax_t bound =
        32 + static_cast<std::uintmax_t>(eng::detail::WalCheckpointer::maxFrames + 4) * (24 + pageSize);
    std::printf("store open: %.3f ms (raw SQLite open: %.3f ms)\n", open.max(), rawOpen.max());
    std::printf("first call of a fresh install: p50 %.3f ms, longest %.3f ms (raw SQLite upserts: p50 %.3f ms, "
                "longest %.3f ms)\n",
                fresh.at(0.5), fresh.max(), rawFresh.at(0.5), rawFresh.max());
    std::printf("first set after open: p50 %.3f ms, longest %.3f ms (raw SQLite upsert: p50 %.3f ms, longest %.3f ms)\n",
                firstSet.at(0.5), firstSet.max(), rawFirstSet.at(0.5), rawFirstSet.max());
    std::printf("set every frame (16.7 ms): p50 %.3f ms, longest %.3f ms (raw SQLite upsert: p50 %.3f ms, longest %.3f ms)\n",
                paced.at(0.5), paced.max(), rawPaced.at(0.5), rawPaced.max());
    std::printf("get: longest %.3f ms\n", gets.max());
    std::printf("longest store call: %.3f ms (raw SQLite upsert: %.3f ms)\n", longest, rawLongest);
    std::printf("tight loop of %d sets: p50 %.3f ms, p99 %.3f ms, longest %.3f ms (raw SQLite upsert: p50 %.3f ms, "
                "p99 %.3f ms, longest %.3f ms)\n",
                tightSets, tight.at(0.5), tight.at(0.99), tight.max(), rawTight.at(0.5), rawTight.at(0.99),
                rawTight.max());
    std::printf("write-ahead log in the tight loop: at most %ju bytes, bound %ju bytes (raw SQLite: %ju bytes)\n",
                walMax, bound, rawWalMax);
    if (failures) {
        std::printf("%d store calls failed\n", failures);
        return 1;
    }
    return 0;
}
