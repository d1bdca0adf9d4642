/*
 * Fills the menu's labels from the key-value store and turns button presses into scene loads or a
 * leaderboard request. On awake it copies the scene's two identifiers into the static strings of
 * LeaderboardController, whose start() signs in with the Android one. awake() therefore has to run
 * before that start().
 */
#include "hop/HopStartMenu.h"

#include "hop/LeaderboardController.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "progress/StoredKeys.h"

void HopStartMenu::awake() {
    LeaderboardController::androidLeaderboardId = androidLeaderboardID;
    LeaderboardController::iOSLeaderboardId = iOSLeaderboardID;
}

void HopStartMenu::start() { updateTexts(); }

// The values are read at the time of the call, so a later change in the store shows after another
// call. Without a store both read as 0.
void HopStartMenu::updateTexts() {
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    const int best = store ? store->getInt(StoredKeys::BestScore, 0) : 0;
    const int gems = store ? store->getInt(StoredKeys::NumberOfPickUps, 0) : 0;
    for (const auto& h : bestScoreTexts)
        if (eng::Text* t = h.get())
            t->text = "BEST: " + std::to_string(best);
    if (eng::Text* t = numberOfGemsText.get())
        t->text = std::to_string(gems);
}

void HopStartMenu::onSettingsButtonClicked() { world().loadScene("Settings"); }

void HopStartMenu::onModelShopButtonClicked() { world().loadScene("Shop"); }

void HopStartMenu::onLeaderboardButtonClicked() {
    if (LeaderboardController* board = leaderboardController.get())
        board->showLeaderboard();
}

void HopStartMenu::onMainMenuButtonClicked() {
    // The time scale is set on the World, not on this scene, so it is put back to 1 before
    // leaving.
    world().time().setTimeScale(1);
    world().loadScene(kMainMenuScene);
}

void HopStartMenu::reflect(eng::Fields& f) {
    ENG_FIELD(f, androidLeaderboardID);
    ENG_FIELD(f, iOSLeaderboardID);
    ENG_FIELD(f, bestScoreTexts);
    ENG_FIELD(f, numberOfGemsText);
    ENG_FIELD(f, leaderboardController);
    f.op("onSettingsButtonClicked", [this] { onSettingsButtonClicked(); });
    f.op("onModelShopButtonClicked", [this] { onModelShopButtonClicked(); });
    f.op("onLeaderboardButtonClicked", [this] { onLeaderboardButtonClicked(); });
    f.op("onMainMenuButtonClicked", [this] { onMainMenuButtonClicked(); });
}
