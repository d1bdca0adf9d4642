/*
 * Answers each leaderboard request with the one outcome fixed at construction. Calls are logged at
 * once, while their callbacks wait in answers_ until update(). Reports are not stored, so loaded
 * achievements stay at 0 percent whatever was reported.
 */
#include "platform/services/HeadlessLeaderboard.h"

#include "platform/core/Log.h"

#include <cstdio>

namespace eng {

// Matches the exact lower-case words; other text gives nullopt, leaving the caller to handle it.
std::optional<bool> HeadlessLeaderboard::parseMode(std::string_view text) {
    if (text == "ok")
        return true;
    if (text == "fail")
        return false;
    return std::nullopt;
}

void HeadlessLeaderboard::answer(Result done) {
    answers_.post([done = std::move(done), ok = succeed_] {
        if (done)
            done(ok);
    });
}

void HeadlessLeaderboard::authenticate(Result done) {
    log_.line(std::string("Leaderboard: authenticate (answers ") + (succeed_ ? "ok" : "fail") + ")");
    answer(std::move(done));
}

void HeadlessLeaderboard::loadAchievements(Achievements done) {
    log_.line("Leaderboard: load achievements (" + std::to_string(succeed_ ? achievementIds_.size() : 0) + ")");
    std::vector<Achievement> list;
    if (succeed_)
        for (const auto& id : achievementIds_)
            list.push_back({id, 0});
    // A failing run still calls back, with an empty list.
    answers_.post([done = std::move(done), list = std::move(list)]() mutable {
        if (done)
            done(std::move(list));
    });
}

void HeadlessLeaderboard::reportAchievementProgress(std::string_view id, double percent, Result done) {
    char amount[32];
    // %g prints 50 as "50" and 33.3 as "33.3", where std::to_string would pad to six decimals. Its
    // six significant digits fit well within the buffer.
    std::snprintf(amount, sizeof amount, "%g", percent);
    log_.line("Leaderboard: achievement " + std::string(id) + " progress " + amount);
    answer(std::move(done));
}

void HeadlessLeaderboard::reportScore(std::int64_t score, std::string_view leaderboardId, Result done) {
    log_.line("Leaderboard: score " + std::to_string(score) + " to " + std::string(leaderboardId));
    answer(std::move(done));
}

void HeadlessLeaderboard::showLeaderboard(std::string_view leaderboardId) {
    log_.line("Leaderboard: show " + std::string(leaderboardId));
}

} // namespace eng
