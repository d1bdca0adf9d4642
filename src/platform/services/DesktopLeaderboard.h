#pragma once

#include "platform/services/LeaderboardService.h"
#include "platform/services/detail/AnswerQueue.h"
#include "platform/services/detail/ServiceDatabase.h"

#include <filesystem>

namespace eng {

class Log;

/// A local leaderboard and achievements kept in the store's database in the data folder. The local
/// player is always signed in; only declared achievements can be reported.
class DesktopLeaderboard final : public LeaderboardService {
public:
    /// One entry of a board.
    struct Entry {
        std::int64_t score;
        std::int64_t unixTime;
    };

    /// log must outlive the service.
    DesktopLeaderboard(const std::filesystem::path& dataFolder, std::vector<std::string> achievementIds, Log& log);

    void authenticate(Result done) override;
    void loadAchievements(Achievements done) override;
    void reportAchievementProgress(std::string_view id, double percent, Result done) override;
    void reportScore(std::int64_t score, std::string_view leaderboardId, Result done) override;
    /// Logs the board's best entries (the on-screen table comes with the UI).
    void showLeaderboard(std::string_view leaderboardId) override;
    void update(double now) override;

    /// The best count entries of a board, best first.
    std::vector<Entry> topScores(std::string_view leaderboardId, int count);

private:
    void answer(Result done, bool success);

    Log& log_;
    std::vector<std::string> achievementIds_;
    detail::ServiceDatabase db_;
    detail::AnswerQueue answers_;
};

} // namespace eng
