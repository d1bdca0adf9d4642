#pragma once

#include "platform/services/LeaderboardService.h"
#include "platform/services/detail/AnswerQueue.h"

#include <optional>

namespace eng {

class Log;

/// Scripted leaderboard for headless runs: "ok" answers success (and one achievement per declared
/// id), "fail" answers failure and an empty list. Calls are logged.
class HeadlessLeaderboard final : public LeaderboardService {
public:
    /// Parses the command line's "ok" or "fail" into whether answers succeed.
    static std::optional<bool> parseMode(std::string_view text);

    /// log must outlive the service.
    HeadlessLeaderboard(bool succeed, std::vector<std::string> achievementIds, Log& log)
        : succeed_(succeed), achievementIds_(std::move(achievementIds)), log_(log) {}

    void authenticate(Result done) override;
    void loadAchievements(Achievements done) override;
    void reportAchievementProgress(std::string_view id, double percent, Result done) override;
    void reportScore(std::int64_t score, std::string_view leaderboardId, Result done) override;
    void showLeaderboard(std::string_view leaderboardId) override;
    void update(double) override { answers_.deliver(); }

private:
    void answer(Result done);

    bool succeed_;
    std::vector<std::string> achievementIds_;
    Log& log_;
    detail::AnswerQueue answers_;
};

} // namespace eng
