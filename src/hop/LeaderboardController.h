#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/services/LeaderboardService.h"

/// Connects the colour-hop mode to the platform's leaderboard and achievement service: signs the
/// player in when its scene starts, reports new best scores, opens the leaderboard screen, and
/// logs every answer.
class LeaderboardController final : public eng::Behaviour {
public:
    ENG_COMPONENT(LeaderboardController)

    /// Set by the gameplay screen on creation. The first is the leaderboard used for everything.
    static std::string androidLeaderboardId;
    static std::string iOSLeaderboardId;

    /// The achievement reported once achievements have been loaded.
    static constexpr const char* kAchievement = "Achievement01";

    void start() override;

    void initializeInstanceWithID(const std::string& LeaderboardId);
    void ProcessAuthentication(bool success);
    void ProcessLoadedAchievements(const std::vector<eng::Achievement>& achievements);
    void reportScore(std::int64_t score);
    void showLeaderboard();

    void reflect(eng::Fields& f) override;

private:
    eng::LeaderboardService* service() const;
};
