#pragma once

#include "platform/services/LeaderboardPresenter.h"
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
    using Entry = LeaderboardPresenter::Entry;

    /// log must outlive the service.
    DesktopLeaderboard(const std::filesystem::path& dataFolder, std::vector<std::string> achievementIds, Log& log);

    void authenticate(Result done) override;
    void loadAchievements(Achievements done) override;
    void reportAchievementProgress(std::string_view id, double percent, Result done) override;
    void reportScore(std::int64_t score, std::string_view leaderboardId, Result done) override;
    /// Logs the board's best entries and shows them in the presenter's table.
    void showLeaderboard(std::string_view leaderboardId) override;
    /// Where the table shows; without one the entries are only logged. Must outlive the service.
    void setPresenter(LeaderboardPresenter* presenter) { presenter_ = presenter; }
    void update(double now) override;

    /// The best count entries of a board, best first.
    std::vector<Entry> topScores(std::string_view leaderboardId, int count);

private:
    void answer(Result done, bool success);

    Log& log_;
    LeaderboardPresenter* presenter_ = nullptr;
    std::vector<std::string> achievementIds_;
    detail::ServiceDatabase db_;
    detail::AnswerQueue answers_;
};

} // namespace eng
