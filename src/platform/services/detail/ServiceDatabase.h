#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {
class Log;
}

namespace eng::detail {

/// The desktop services' own tables in the store's database file, on a connection of their own.
/// A value of SQL text or integer bound to one statement parameter.
class ServiceDatabase {
public:
    struct Param {
        bool isText;
        std::int64_t number;
        std::string text;
        Param(std::int64_t n) : isText(false), number(n) {}
        Param(std::string t) : isText(true), number(0), text(std::move(t)) {}
    };
    using Row = std::vector<Param>;

    /// Opens <dataFolder>/prefs.sqlite3 and runs schema; failures are logged once and make every
    /// later call fail.
    ServiceDatabase(const std::filesystem::path& dataFolder, const std::string& schema, Log& log);
    ~ServiceDatabase();
    ServiceDatabase(const ServiceDatabase&) = delete;
    ServiceDatabase& operator=(const ServiceDatabase&) = delete;

    bool ok() const { return db_ != nullptr; }
    /// Runs one statement with parameters ?1, ?2, ... bound in order; rows (if any) go to out.
    bool run(const std::string& sql, const std::vector<Param>& params, std::vector<Row>* out = nullptr);

private:
    sqlite3* db_ = nullptr;
    Log& log_;
    bool failureReported_ = false;
};

} // namespace eng::detail
