#pragma once

#include <string>
#include <string_view>

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {
class Button;
class Text;
} // namespace eng

/// The ball-run main menu: shows the coin balance, pays coins for a watched rewarded video (two
/// rewards of different sizes) and loads the scenes its buttons name.
class MainMenuManager final : public eng::Behaviour {
public:
    ENG_COMPONENT(MainMenuManager)

    static constexpr std::string_view kVideoPlacement = "rewardedVideo";
    /// Tag of the object whose button is the delayed reward's, locked while it pays.
    static constexpr std::string_view kAdCoinTag = "increaseCoins";
    static constexpr float kLockSeconds = 0.5f;

    eng::Handle<eng::Text> currentCoinText;
    std::string levelName;
    float frequency = 1;
    eng::Handle<eng::Button> adCoin;

    void start() override;
    void update() override;

    /// A rewarded video; once it has been watched, 50 to 74 coins.
    void IncrementCoins();
    /// A rewarded video; once it has been watched, `adCoin` stays locked half a second more and
    /// then 101 to 113 coins are paid.
    void IncrementCoinsByAd();
    void LoadLevelByName(const std::string& levelName);
    /// Ends the program after this frame (the menu's QUIT).
    void Quit();

    void reflect(eng::Fields& f) override;

private:
    eng::Routine increaseCoins();
    eng::Routine TempDisable();
    void ShowBalance();
    void SetAdCoinInteractable(bool on);
};
