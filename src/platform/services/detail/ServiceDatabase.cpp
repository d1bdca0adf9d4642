/*
 * Opens a second SQLite connection to the key-value store's file, creates the caller's tables
 * there and runs single statements on it. The constructor either leaves a usable connection or
 * sets db_ to null, and run() tests that first. Rows come back as lists of Param, the same type
 * that carries the parameters in.
 */
#include "platform/services/detail/ServiceDatabase.h"

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/detail/SqliteHeap.h"

#include <sqlite3.h>

namespace eng::detail {

ServiceDatabase::ServiceDatabase(const std::filesystem::path& dataFolder, const std::string& schema, Log& log)
    : log_(log) {
    detail::SqliteHeap::install(); // whichever opens SQLite first
    // A folder that cannot be made shows as the open below failing.
    ensureFolder(dataFolder);
    const auto file = dataFolder / KeyValueStore::fileName;
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db_, 2000) != SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        log_.line("Services: cannot use " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        // A failed open usually still hands back a connection, which has to be closed; closing
        // null does nothing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

ServiceDatabase::~ServiceDatabase() { sqlite3_close_v2(db_); }

bool ServiceDatabase::run(const std::string& sql, const std::vector<Param>& params, std::vector<Row>* out) {
    if (!db_)
        return false;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    // SQLite counts parameters from 1, so params[0] goes to ?1. The first failed bind ends the
    // loop and also keeps the statement from being stepped.
    for (std::size_t i = 0; rc == SQLITE_OK && i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        rc = params[i].isText ? sqlite3_bind_text(stmt, index, params[i].text.c_str(),
                                                  static_cast<int>(params[i].text.size()), SQLITE_TRANSIENT)
                              : sqlite3_bind_int64(stmt, index, params[i].number);
    }
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW)
            break;
        if (out) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Everything that is not text is read as an integer, so an SQL NULL arrives as 0.
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                else
                    row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
            }
            out->push_back(std::move(row));
        }
    }
    const bool ok = rc == SQLITE_DONE;
    // The message is read before the finalize below, and only the first failure of this object is
    // logged.
    if (!ok && !failureReported_) {
        failureReported_ = true;
        log_.line(std::string("Services: database error: ") + sqlite3_errmsg(db_));
    }
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace eng::detail
