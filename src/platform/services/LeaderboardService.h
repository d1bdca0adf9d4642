#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// One achievement as the service knows it.
struct Achievement {
    std::string id;
    double percent = 0; ///< progress, 0..100
};

/// Leaderboards and achievements of the local player. Main thread; every answer arrives through a
/// callback in a later update(), never from inside the call that asked.
class LeaderboardService {
public:
    using Result = std::function<void(bool success)>;
    using Achievements = std::function<void(std::vector<Achievement>)>;
    virtual ~LeaderboardService() = default;

    virtual void authenticate(Result done) = 0;
    virtual void loadAchievements(Achievements done) = 0;
    virtual void reportAchievementProgress(std::string_view id, double percent, Result done) = 0;
    virtual void reportScore(std::int64_t score, std::string_view leaderboardId, Result done) = 0;
    virtual void showLeaderboard(std::string_view leaderboardId) = 0;
    /// Called once a frame with the game time in seconds.
    virtual void update(double now) = 0;
};

} // namespace eng
