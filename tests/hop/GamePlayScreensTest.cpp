/*
 * Tests the gameplay screens from the start menu to the game over panels, the gift, the purchase
 * of a model, the scene changes and sharing. The fixture builds a full set of menus, texts, panels
 * and a model catalogue, wires them to the controller, and puts recording services in place of the
 * real leaderboard and share sheet. Tests press buttons by calling the handlers directly and then
 * read the menus, the texts and the store. Games played, gems and the best score are kept in the
 * store, so they have to be written before the call that reads them.
 */
#include <gtest/gtest.h>

#include "HopFixture.h"
#include "hop/FreeGiftController.h"
#include "hop/GamePlayUIController.h"
#include "hop/LeaderboardController.h"
#include "hop/ModelsController.h"
#include "platform/services/RecordingLeaderboard.h"
#include "platform/services/RecordingShareSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using hop_test::HopTest;

namespace {

struct Screens : HopTest {
    eng::RecordingLeaderboard& board = *new eng::RecordingLeaderboard;
    eng::RecordingShareSheet& sheet = *new eng::RecordingShareSheet;
    GamePlayUIController* ui = nullptr;
    ModelsController* models = nullptr;
    eng::Text* best = nullptr;
    eng::Text* gems = nullptr;
    eng::Text* countdown = nullptr;

    // Ownership of both recorders passes to the world here; the references stay for reading what
    // was recorded.
    Screens() {
        world.provide<eng::LeaderboardService>(std::unique_ptr<eng::LeaderboardService>(&board));
        world.provide<eng::ShareSheet>(std::unique_ptr<eng::ShareSheet>(&sheet));
    }

    eng::GameObject& menu(const char* name) { return world.createObject(name); }

    void build(int models_ = 3) {
        // All objects are created and wired inside one batch, and a frame follows, so the
        // controller has started by the time a test continues.
        world.buildBatch([&] { fill(models_); });
        world.frame();
    }
    void fill(int models_) {
        models = &world.createObject("Models").addComponent<ModelsController>();
        // Development mode is off, so that the catalogue follows its normal rules of locked and
        // unlocked models.
        models->inDevelopment = false;
        for (int i = 0; i < models_; ++i)
            models->modelsInfo.push_back({"m" + std::to_string(i), {eng::AssetKind::Texture, "t.png"}});
        eng::GameObject& screen = world.createObject("Screen");
        screen.addComponent<eng::RectTransform>().sizeDelta = {720, 1280};
        ui = &screen.addComponent<GamePlayUIController>();
        // The price of a model, which is also the second number in the gem text, as in "35/100".
        ui->numberOfGemsToUnlockNewBall = 100;
        ui->beforeScoreText = "I scored";
        ui->afterScoreText = "in Blitzorb!";
        // Sets the wait between gifts, from which the countdown starts at 6:00:00.
        ui->hours = 6;
        ui->startMenu = &menu("Start");
        ui->gameMenu = &menu("Game");
        ui->gameOverMenu = &menu("Over");
        ui->prizeMenu = &menu("Prize");
        best = &world.createObject("Best").addComponent<eng::Text>();
        ui->bestScoreTexts = {best};
        gems = &world.createObject("Gems").addComponent<eng::Text>();
        ui->numberOfRemainingGemsText = gems;
        ui->newGemsText = &world.createObject("New").addComponent<eng::Text>();
        // choosePanels fills five flags, one for each of these, and the order here is the panel
        // number used by panelShown.
        for (int i = 0; i < 5; ++i) {
            eng::GameObject& p = world.createObject("Panel " + std::to_string(i));
            ui->gameOverPanels.push_back(&p.addComponent<eng::RectTransform>());
        }
        ui->noEnoughGems = &menu("Not enough");
        ui->EnoughGems = &menu("Enough");
        eng::GameObject& left = menu("Countdown");
        countdown = &left.addComponent<eng::Text>();
        // The text and the object that is shown or hidden are the same one, so a hidden countdown
        // can still hold old text.
        ui->remainingTimeForTheNextGift = &left;
        ui->freeGiftButton = &world.createObject("Gift").addComponent<eng::Button>();
        ui->leaderboardController = &world.createObject("Board").addComponent<LeaderboardController>();
    }

    std::vector<bool> panels() const {
        std::vector<bool> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(ui->panelShown(i));
        return out;
    }
    // Reads the object's own flag, so a hidden parent would not count.
    bool shown(const eng::Handle<eng::GameObject>& h) const { return h->activeSelf(); }
};

// The results fit multiples of 14 showing panel 3, before multiples of 5 showing panel 4, and
// otherwise the first three panels. 70 is a multiple of both and shows panel 3, while 35 shows
// panel 4.
TEST(GamePlayPanels, ChosenByTheGamesPlayed) {
    using P = std::vector<bool>;
    const std::pair<int, P> cases[] = {{1, {1, 1, 1, 0, 0}}, {4, {1, 1, 1, 0, 0}},  {5, {0, 0, 0, 0, 1}},
                                       {10, {0, 0, 0, 0, 1}}, {14, {0, 0, 0, 1, 0}}, {28, {0, 0, 0, 1, 0}},
                                       {35, {0, 0, 0, 0, 1}}, {70, {0, 0, 0, 1, 0}}, {71, {1, 1, 1, 0, 0}}};
    for (const auto& [games, want] : cases) {
        // The flags go in as the usual first three and are changed in place, so a special game
        // also has to switch those off.
        bool show[5] = {true, true, true, false, false};
        GamePlayUIController::choosePanels(games, show);
        EXPECT_EQ(P(show, show + 5), want) << games;
    }
}

TEST_F(Screens, StartShowsTheBestScoreAndAGameCountsOnce) {
    // Stored before build(), since the text is filled in when the controller starts.
    tw.store().setInt("Best Score", 12);
    build();
    EXPECT_EQ(best->text, "BEST: 12");
    EXPECT_TRUE(shown(ui->startMenu));
    EXPECT_FALSE(shown(ui->gameMenu));
    ui->onGameStarted();
    EXPECT_TRUE(shown(ui->gameMenu));
    EXPECT_FALSE(shown(ui->startMenu));
    EXPECT_EQ(tw.store().getInt("GamesPlayed", 0), 1);
}

TEST_F(Screens, OnlyABeatenBestScoreIsStoredAndReported) {
    tw.store().setInt("Best Score", 12);
    build();
    // The store carries over from round to round, so the beating score comes last. An equal score
    // of 12 counts as not beaten.
    const std::pair<int, int> cases[] = {{11, 12}, {12, 12}, {13, 13}};
    for (const auto& [score, stored] : cases) {
        board.calls.clear();
        ui->score = score;
        ui->onGameOver();
        EXPECT_EQ(tw.store().getInt("Best Score", 0), stored) << score;
        EXPECT_EQ(best->text, "BEST: " + std::to_string(stored));
        EXPECT_EQ(board.calls.size(), score == 13 ? 1u : 0u) << score;
        EXPECT_TRUE(shown(ui->gameOverMenu));
    }
}

TEST_F(Screens, PanelsSlideInByTwentyUnitsAFrame) {
    build();
    // A count of 1 selects the first three panels, so panel 0 is among those that slide.
    tw.store().setInt("GamesPlayed", 1);
    const float w = ui->getComponent<eng::RectTransform>()->rect().width;
    // After three steps a panel is checked at 60 units from its start, which must still be short
    // of the end.
    ASSERT_GT(w, 60.f);
    ui->onGameOver();
    // The first step is taken within onGameOver itself, before a frame runs.
    EXPECT_FLOAT_EQ(ui->gameOverPanels[0]->anchoredPosition.x, -w + 20);
    world.runFrames(2);
    EXPECT_FLOAT_EQ(ui->gameOverPanels[0]->anchoredPosition.x, -w + 60);
    // Enough frames for the full width although 60 units are already done. The panel must stop at
    // exactly 0 rather than pass it.
    world.runFrames(static_cast<int>(w / 20) + 1);
    EXPECT_EQ(ui->gameOverPanels[0]->anchoredPosition.x, 0.f);
}

TEST_F(Screens, TheGiftButtonOrItsCountdownAndThePrize) {
    build();
    tw.store().setInt("GamesPlayed", 1);
    ui->onGameOver();
    // Never collected: ready.
    EXPECT_TRUE(ui->freeGiftButton->gameObject().activeSelf());
    EXPECT_FALSE(shown(ui->remainingTimeForTheNextGift));
    tw.store().setInt("NumberOfPickUps", 5);
    ui->onFreeGiftButtonClicked();
    // The gems are added on the click, well before the prize menu appears, so leaving during the
    // present would not lose them.
    const int paid = tw.store().getInt("NumberOfPickUps", 0) - 5;
    EXPECT_TRUE(paid % 10 == 0 && paid >= 30 && paid <= 100) << paid;
    EXPECT_FALSE(shown(ui->gameOverMenu));
    EXPECT_FALSE(shown(ui->prizeMenu)) << "the present shows first";
    // The prize menu follows about two seconds after the click, and 0.05 s more lets that wait run
    // out.
    tw.simulate(2.05);
    EXPECT_TRUE(shown(ui->prizeMenu));
    EXPECT_EQ(ui->newGemsText->text, "+" + std::to_string(paid));
    EXPECT_EQ(gems->text, std::to_string(5 + paid) + "/100");
    ui->onPrizeDoneButtonClicked();
    EXPECT_TRUE(shown(ui->gameOverMenu));
    EXPECT_FALSE(shown(ui->prizeMenu));
    // Collected: the count-down shows instead, refreshed every second.
    EXPECT_FALSE(ui->freeGiftButton->gameObject().activeSelf());
    EXPECT_TRUE(shown(ui->remainingTimeForTheNextGift));
    world.frame();
    // Simulated seconds do not move the device clock, so the full six hours are still left after
    // the present.
    EXPECT_EQ(countdown->text, "6:00:00");
    tw.clock().advance(61);
    tw.simulate(1.05);
    // 61 s off six hours leaves 5:58:59. The simulated second is needed because the text changes
    // at its next refresh, not when the clock moves.
    EXPECT_EQ(countdown->text, "5:58:59");
}

TEST_F(Screens, AClockBeforeTheLastGiftShowsTheWrongDateForTenSeconds) {
    build();
    tw.store().setInt("GamesPlayed", 1);
    tw.clock().set(2'000'000'000);
    // Collects straight through the timer, so there is a stamp to fall behind without the screen
    // paying gems.
    ASSERT_TRUE(FreeGiftController::handleFreeGiftCollected());
    tw.clock().set(2'000'000'000 + 7 * 3600); // ready again
    // The button is offered here while the clock is still right; the refusal has to come later,
    // from the click.
    ui->onGameOver();
    ASSERT_TRUE(ui->freeGiftButton->gameObject().activeSelf());
    tw.clock().set(2'000'000'000 - 3600); // the device clock set back while the panel shows
    const int gems = tw.store().getInt("NumberOfPickUps", 0);
    ui->onFreeGiftButtonClicked();
    EXPECT_EQ(countdown->text, GamePlayUIController::kWrongDateText);
    EXPECT_FALSE(ui->freeGiftButton->gameObject().activeSelf());
    EXPECT_TRUE(shown(ui->remainingTimeForTheNextGift));
    // 9.9 s and then 0.2 s lie on either side of the ten seconds for which the message stays.
    tw.simulate(9.9);
    EXPECT_EQ(countdown->text, GamePlayUIController::kWrongDateText) << "no count-down runs meanwhile";
    tw.simulate(0.2);
    EXPECT_TRUE(ui->freeGiftButton->gameObject().activeSelf());
    EXPECT_FALSE(shown(ui->remainingTimeForTheNextGift));
    EXPECT_EQ(countdown->text, "");
    EXPECT_EQ(tw.store().getInt("NumberOfPickUps", 0), gems) << "nothing granted";
    // The single gift counted is the one collected directly above; the refused click adds none.
    EXPECT_EQ(tw.store().getInt("FreeGiftsPicked", 0), 1);
}

TEST_F(Screens, ANewModelCostsTheGemsOnlyWhenOneIsUnlocked) {
    struct Case {
        int models, gems;
        int left;
        size_t owned;
    };
    // One model is owned from the start. With 100 gems the price is paid and 0 remain, 99 are too
    // few, a catalogue of one has nothing left to unlock and keeps its 150, and 250 leave 150
    // after one purchase.
    const Case cases[] = {{3, 100, 0, 2}, {3, 99, 99, 1}, {1, 150, 150, 1}, {2, 250, 150, 2}};
    for (const Case& k : cases) {
        // Each case starts from a fresh catalogue.
        tw.store().deleteKey("ModelsHaveBeenSavedBefore");
        // The saved catalogue lives in this file as well as under the key, so both have to go or
        // the next case would begin with the earlier unlocks.
        std::filesystem::remove(tw.dataFolder() / "modelsInfo.dat");
        build(k.models);
        tw.store().setInt("GamesPlayed", 1);
        tw.store().setInt("NumberOfPickUps", k.gems);
        ui->checkGameOverPanelsStatus();
        EXPECT_EQ(shown(ui->EnoughGems), k.gems >= 100);
        EXPECT_EQ(shown(ui->noEnoughGems), k.gems < 100);
        // Called even when the gems do not suffice, so the handler has to check the price itself
        // and not rely on which panel is shown.
        ui->onNewModelButtonClicked();
        EXPECT_EQ(tw.store().getInt("NumberOfPickUps", 0), k.left) << k.models << " " << k.gems;
        size_t owned = 0;
        for (const auto& m : models->models)
            owned += m->unlocked ? 1 : 0;
        EXPECT_EQ(owned, k.owned);
        // The offer goes away once nothing is locked: a catalogue of two is complete after one
        // purchase, while one of three still has a model to sell.
        EXPECT_EQ(ui->panelShown(2), models->isThereAModelToUnlock());
        // Removed before the next round builds its own, so that two catalogues are not in the
        // world together.
        world.destroy(&models->gameObject());
        world.frame();
    }
}

TEST_F(Screens, TheWaysOutLoadTheirScenesAndTheMainMenuRunsAtNormalSpeed) {
    const std::pair<void (GamePlayUIController::*)(), const char*> ways[] = {
        {&GamePlayUIController::onSettingsButtonClicked, "Settings"},
        {&GamePlayUIController::onModelShopButtonClicked, "Shop"},
        {&GamePlayUIController::onRestartButtonClicked, "GamePlay"},
        {&GamePlayUIController::onMainMenuButtonClicked, "MainMenu"},
    };
    for (const auto& [way, scene] : ways) {
        startIn("GamePlay");
        build();
        world.time().setTimeScale(0); // paused
        (ui->*way)();
        // A handler only asks for the scene; the load takes place in this call, which reports
        // whether one was waiting.
        ASSERT_TRUE(world.applySceneLoad()) << scene;
        EXPECT_EQ(scenes.loaded.back(), scene);
        if (std::string_view(scene) == "MainMenu") {
            EXPECT_EQ(world.time().timeScale(), 1.f);
        }
        // Undoes the pause for the ways that leave the time scale alone, so the next build runs at
        // normal speed.
        world.time().setTimeScale(1);
    }
}

TEST_F(Screens, ShareSendsTheScoreWithTheScreenshot) {
    build();
    ui->score = 42;
    ui->onShareButtonClicked();
    ASSERT_EQ(sheet.shared.size(), 1u);
    // The two texts are joined to the score with a space on either side, so they are set without
    // spaces of their own.
    EXPECT_EQ(sheet.shared[0].first, "I scored 42 in Blitzorb!");
    EXPECT_EQ(sheet.shared[0].second, tw.dataFolder() / "screenshot.png");
}

} // namespace
