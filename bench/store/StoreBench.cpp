// One set of the key-value store against a raw prepared SQLite upsert on a database with the same
// settings (WAL, synchronous=NORMAL, same table), measured op by op and interleaved so both see the
// same machine state. A third column leaves SQLite's own checkpoint on the writer, which is what the
// store's background checkpointer avoids. Usage: store_bench [SETS]
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct RawUpsert {
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;

    RawUpsert(const std::filesystem::path& file, bool autoCheckpoint) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_busy_timeout(db, 2000);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        if (!autoCheckpoint)
            sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; PRAGMA journal_size_limit=1048576;", nullptr, nullptr,
                         nullptr);
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", nullptr,
                     nullptr, nullptr);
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
};

struct Stats {
    std::vector<double> us;
    double at(double q) {
        std::sort(us.begin(), us.end());
        return us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))];
    }
};

} // namespace

int main(int argc, char** argv) {
    const int sets = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
    const auto folder = std::filesystem::temp_directory_path() / ("store-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder / "store");
    eng::Log log;
    log.setQuiet(true);
    int failures = 0;
    Stats store, raw, rawAuto;
    {
        eng::KeyValueStore kv(folder / "store", log);
        RawUpsert same(folder / "raw.sqlite3", false);
        RawUpsert automatic(folder / "raw-auto.sqlite3", true);
        std::vector<std::string> keys;
        for (int i = 0; i < 64; ++i)
            keys.push_back("Buyable_" + std::to_string(i));
        for (int i = 0; i < sets; ++i) {
            const std::string& key = keys[static_cast<std::size_t>(i) % keys.size()];
            auto t0 = Clock::now();
            failures += !kv.setInt(key, i);
            auto t1 = Clock::now();
            failures += !same.set(key, i);
            auto t2 = Clock::now();
            failures += !automatic.set(key, i);
            auto t3 = Clock::now();
            store.us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            raw.us.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
            rawAuto.us.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
        }
    }
    std::filesystem::remove_all(folder);
    std::printf("%d sets each, microseconds per set\n", sets);
    std::printf("%-34s %9s %9s %9s %9s\n", "", "p50", "p99", "p99.9", "max");
    for (auto [name, s] : {std::pair<const char*, Stats*>{"KeyValueStore::setInt", &store},
                            {"raw upsert, same settings", &raw},
                            {"raw upsert, SQLite auto-checkpoint", &rawAuto}}) {
        std::printf("%-34s %9.2f %9.2f %9.2f %9.2f\n", name, s->at(0.5), s->at(0.99), s->at(0.999), s->at(1.0));
    }
    std::printf("store / raw (same settings): p50 %.2fx, p99 %.2fx\n", store.at(0.5) / raw.at(0.5),
                store.at(0.99) / raw.at(0.99));
    if (failures) {
        std::printf("%d sets failed\n", failures);
        return 1;
    }
    return 0;
}
