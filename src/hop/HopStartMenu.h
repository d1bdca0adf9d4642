#pragma once

#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class Text;
}
class LeaderboardController;

/// The start menu of the colour-hop scene "GamePlay": the best score, the gem count, and the ways
/// out (settings, leaderboard, back to the program's main menu). Hands the scene's leaderboard
/// identifiers to the leaderboard connector on creation.
class HopStartMenu final : public eng::Behaviour {
public:
    ENG_COMPONENT(HopStartMenu)

    std::string androidLeaderboardID;
    std::string iOSLeaderboardID;
    std::vector<eng::Handle<eng::Text>> bestScoreTexts;
    eng::Handle<eng::Text> numberOfGemsText;
    eng::Handle<LeaderboardController> leaderboardController;

    /// The program's main menu, which offers both modes.
    static constexpr const char* kMainMenuScene = "MainMenu";

    void awake() override;
    void start() override;

    void updateTexts();
    void onSettingsButtonClicked();
    void onModelShopButtonClicked();
    void onLeaderboardButtonClicked();
    void onMainMenuButtonClicked();

    void reflect(eng::Fields& f) override;
};
