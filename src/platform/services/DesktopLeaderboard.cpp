/*
 * Keeps scores and achievement progress in database tables and answers each request through a
 * callback. Reports and queries run at once inside the call; only the outcome waits, posted to
 * answers_ until update() delivers it, so a caller that never reaches update() never hears back.
 * The exception is topScores, which returns its rows directly and feeds showLeaderboard.
 */
#include "platform/services/DesktopLeaderboard.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace eng {

// The index on board and descending score matches the filter and main sort key of the query in
// topScores. Achievements are keyed by id, which the upsert in reportAchievementProgress relies on
// to find its conflict.
DesktopLeaderboard::DesktopLeaderboard(const std::filesystem::path& dataFolder, std::vector<std::string> achievementIds,
                                       Log& log)
    : log_(log), achievementIds_(std::move(achievementIds)),
      db_(dataFolder,
          "CREATE TABLE IF NOT EXISTS leaderboard_scores(board TEXT NOT NULL, score INTEGER NOT NULL, "
          "at INTEGER NOT NULL);"
          "CREATE INDEX IF NOT EXISTS leaderboard_best ON leaderboard_scores(board, score DESC);"
          "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY NOT NULL, "
          "tenths INTEGER NOT NULL) WITHOUT ROWID;",
          log) {}

void DesktopLeaderboard::answer(Result done, bool success) {
    answers_.post([done = std::move(done), success] {
        if (done)
            done(success);
    });
}

void DesktopLeaderboard::authenticate(Result done) { answer(std::move(done), db_.ok()); }

void DesktopLeaderboard::loadAchievements(Achievements done) {
    std::vector<Achievement> list;
    // Walks the declared ids, not the table, so the list keeps their order, an id with no row yet
    // reads as 0, and a stored id that is no longer declared is left out.
    for (const std::string& id : achievementIds_) {
        std::vector<detail::ServiceDatabase::Row> rows;
        db_.run("SELECT tenths FROM achievements WHERE id = ?1", {id}, &rows);
        list.push_back({id, rows.empty() ? 0.0 : static_cast<double>(rows[0][0].number) / 10.0});
    }
    // The lambda is mutable so that the list can be moved out of its capture into the callback.
    answers_.post([done = std::move(done), list = std::move(list)]() mutable {
        if (done)
            done(std::move(list));
    });
}

void DesktopLeaderboard::reportAchievementProgress(std::string_view id, double percent, Result done) {
    const bool known = std::find(achievementIds_.begin(), achievementIds_.end(), id) != achievementIds_.end();
    // NaN would pass through the clamp below and has no meaningful rounding, so it is refused here
    // together with the infinities and undeclared ids.
    if (!known || !std::isfinite(percent)) {
        answer(std::move(done), false);
        return;
    }
    // Progress never goes back, as on the phone services.
    const auto tenths = static_cast<std::int64_t>(std::lround(std::clamp(percent, 0.0, 100.0) * 10.0));
    // Progress is stored in whole tenths of a percent: 33.33 becomes 333 and loads back as 33.3.
    // Reporting 20 afterwards keeps 333, because the conflict branch takes the larger value, and
    // still answers success.
    const bool ok = db_.run("INSERT INTO achievements(id, tenths) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET "
                            "tenths = max(tenths, excluded.tenths)",
                            {std::string(id), tenths});
    answer(std::move(done), ok);
}

void DesktopLeaderboard::reportScore(std::int64_t score, std::string_view leaderboardId, Result done) {
    if (leaderboardId.empty()) {
        answer(std::move(done), false);
        return;
    }
    // Each report adds a row, so a player's lower and repeated scores stay on the board too.
    const bool ok = db_.run("INSERT INTO leaderboard_scores(board, score, at) VALUES(?1, ?2, ?3)",
                            {std::string(leaderboardId), score, static_cast<std::int64_t>(std::time(nullptr))});
    answer(std::move(done), ok);
}

std::vector<DesktopLeaderboard::Entry> DesktopLeaderboard::topScores(std::string_view leaderboardId, int count) {
    std::vector<detail::ServiceDatabase::Row> rows;
    // Equal scores rank by time, the earlier one first.
    db_.run("SELECT score, at FROM leaderboard_scores WHERE board = ?1 ORDER BY score DESC, at ASC LIMIT ?2",
            {std::string(leaderboardId), static_cast<std::int64_t>(count)}, &rows);
    std::vector<Entry> entries;
    for (const auto& row : rows)
        entries.push_back({row[0].number, row[1].number});
    return entries;
}

void DesktopLeaderboard::showLeaderboard(std::string_view leaderboardId) {
    const auto entries = topScores(leaderboardId, 10);
    log_.line("Leaderboard " + std::string(leaderboardId) + ": " + std::to_string(entries.size()) + " entries");
    for (std::size_t i = 0; i < entries.size(); ++i)
        log_.line(std::to_string(i + 1) + ". " + std::to_string(entries[i].score));
    if (presenter_)
        presenter_->show(entries);
}

void DesktopLeaderboard::update(double) { answers_.deliver(); }

} // namespace eng
