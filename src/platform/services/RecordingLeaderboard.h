/*
 * Each call adds a line of text to calls at once, while its result is posted to answers_ and
 * reaches the caller's callback when update() delivers the queue. The results come from the public
 * fields succeed and achievements, which a test sets directly. They are read at delivery, so a
 * change made between a call and the next update() still counts.
 */
#pragma once

#include "platform/services/LeaderboardService.h"
#include "platform/services/detail/AnswerQueue.h"

#include <string>
#include <vector>

namespace eng {

/// Test double: records every call in order ("authenticate", "loadAchievements",
/// "reportAchievementProgress Achievement01 100", "reportScore 12 board", "showLeaderboard board")
/// and answers what the test sets, in the next update.
class RecordingLeaderboard final : public LeaderboardService {
public:
    bool succeed = true;
    std::vector<Achievement> achievements;
    std::vector<std::string> calls;

    void authenticate(Result done) override {
        calls.push_back("authenticate");
        answer(std::move(done));
    }
    void loadAchievements(Achievements done) override {
        calls.push_back("loadAchievements");
        answers_.post([this, done = std::move(done)] {
            if (done)
                done(achievements);
        });
    }
    void reportAchievementProgress(std::string_view id, double percent, Result done) override {
        calls.push_back("reportAchievementProgress " + std::string(id) + " " + trimmed(percent));
        answer(std::move(done));
    }
    void reportScore(std::int64_t score, std::string_view leaderboardId, Result done) override {
        calls.push_back("reportScore " + std::to_string(score) + " " + std::string(leaderboardId));
        answer(std::move(done));
    }
    void showLeaderboard(std::string_view leaderboardId) override {
        calls.push_back("showLeaderboard " + std::string(leaderboardId));
    }
    void update(double) override { answers_.deliver(); }

private:
    // std::to_string prints six decimals, so 100.0 starts as "100.000000". Cutting the trailing
    // zeros stops at the point and leaves "100.", and the point goes next, giving "100"; 33.5 ends
    // as "33.5".
    static std::string trimmed(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }
    // An empty callback still takes a place in the queue and is skipped only at delivery.
    void answer(Result done) {
        answers_.post([this, done = std::move(done)] {
            if (done)
                done(succeed);
        });
    }
    detail::AnswerQueue answers_;
};

} // namespace eng
