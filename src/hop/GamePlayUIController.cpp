/*
 * Switches the menus of the hop scene and fills their texts from the key-value store, which holds
 * the best score, gem count and games played; only the running score is kept here. A game passes
 * through onGameStarted and onGameOver, and the latter leads into checkGameOverPanelsStatus, which
 * works out the game-over screen afresh and is run again after a prize or a purchase. Texts are
 * built from what is stored at that moment, so a store write has to come before the matching text
 * update. The free-gift wait is configured in start and afterwards asked of FreeGiftController.
 * Scene references and world services are tested before use, so a missing one skips its step.
 */
#include "hop/GamePlayUIController.h"

#include "hop/CountdownText.h"
#include "hop/FreeGiftController.h"
#include "hop/LeaderboardController.h"
#include "hop/ModelsController.h"
#include "hop/SettingsController.h"
#include "hop/StoredCounter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/PersistentDataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/StoredKeys.h"

namespace {
// A handle that no longer resolves is passed over, so a scene may leave out a menu or label
// without its callers having to test for it.
void show(const eng::Handle<eng::GameObject>& h, bool on) {
    if (eng::GameObject* o = h.get())
        o->setActive(on);
}
void say(const eng::Handle<eng::Text>& h, std::string s) {
    if (eng::Text* t = h.get())
        t->text = std::move(s);
}
} // namespace

// The ids go into class-level fields of LeaderboardController, so they are set without needing an
// instance of it.
void GamePlayUIController::awake() {
    LeaderboardController::androidLeaderboardId = androidLeaderboardID;
    LeaderboardController::iOSLeaderboardId = iOSLeaderboardID;
}

void GamePlayUIController::prepareGlyphs() {
    // What the counters can come to show is loaded with the font now, not in the middle of a game
    // when a score first reaches a digit.
    auto prepare = [](const eng::Handle<eng::Text>& h, const char* characters) {
        // Only an empty list is filled, so characters already set on a text in the scene are kept.
        if (eng::Text* t = h.get(); t && t->preparedCharacters.empty())
            t->preparedCharacters = characters;
    };
    for (const auto& t : scoreTexts)
        prepare(t, "0123456789");
    for (const auto& t : bestScoreTexts)
        prepare(t, "BEST: 0123456789");
    prepare(numberOfGemsText, "0123456789");
    // The slash belongs to the "owned/price" form that updateNumberOfGemsUITexts writes; a change
    // of format there needs its characters added here.
    prepare(numberOfRemainingGemsText, "0123456789/");
    prepare(newGemsText, "+0123456789");
    if (eng::Text* t = countdownText(); t && t->preparedCharacters.empty())
        t->preparedCharacters = "0123456789:.";
}

void GamePlayUIController::start() {
    prepareGlyphs();
    // The start menu, unless the game was started before this first frame.
    if (!started_)
        showMenus(true, false, false, false);
    updateBestScoreUITexts(storedInt(StoredKeys::BestScore));
    updateNumberOfGemsUITexts();
    // Sets the wait that later gift checks measure against: 1 hour, 30 minutes and 0 seconds
    // become 5400 seconds.
    FreeGiftController::initialization(hours, minutes, seconds);
}

// A world without a store reads like one where nothing was saved yet: both give 0.
int GamePlayUIController::storedInt(std::string_view key) const {
    const eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    return store ? store->getInt(key, 0) : 0;
}

void GamePlayUIController::showMenus(bool s, bool g, bool o, bool p) {
    show(startMenu, s);
    show(gameMenu, g);
    show(gameOverMenu, o);
    show(prizeMenu, p);
}

void GamePlayUIController::updateBestScoreUITexts(int bestScore) {
    for (const auto& t : bestScoreTexts)
        say(t, "BEST: " + std::to_string(bestScore));
}

// Shows the public score field as it stands, so the caller sets score before calling this.
void GamePlayUIController::updateScoreUITexts() {
    for (const auto& t : scoreTexts)
        say(t, std::to_string(score));
}

// The count is read from the store on every call, never cached. With 120 gems and a price of 100
// the second text reads "120/100", as the count is not capped at the price.
void GamePlayUIController::updateNumberOfGemsUITexts() {
    const int n = storedInt(StoredKeys::NumberOfPickUps);
    say(numberOfGemsText, std::to_string(n));
    say(numberOfRemainingGemsText, std::to_string(n) + "/" + std::to_string(numberOfGemsToUnlockNewBall));
}

// The game is counted when it begins, so one that is abandoned counts too, and the panel choice at
// game over already sees the current game's number.
void GamePlayUIController::onGameStarted() {
    started_ = true;
    showMenus(false, true, false, false);
    if (eng::KeyValueStore* store = world().find<eng::KeyValueStore>())
        StoredCounter::add(*store, StoredKeys::GamesPlayed, 1);
}

void GamePlayUIController::onGameOver() {
    const int best = storedInt(StoredKeys::BestScore);
    // Only a strictly better score is stored and reported. With a best of 12, another 12 goes to
    // the else branch and merely shows the best again.
    if (score > best) {
        if (eng::KeyValueStore* store = world().find<eng::KeyValueStore>())
            store->setInt(StoredKeys::BestScore, score);
        updateBestScoreUITexts(score);
        if (LeaderboardController* board = leaderboardController.get())
            board->reportScore(score);
    } else {
        updateBestScoreUITexts(best);
    }
    showMenus(false, false, true, false);
    checkGameOverPanelsStatus();
    // Hidden panels are started as well; each routine moves its own panel and does not look at
    // whether it is visible.
    for (const auto& panel : gameOverPanels)
        startRoutine(animatePanel(panel));
}

// The index must not be negative, which holds for the 0 to kPanels - 1 loop that calls this. A
// list with fewer panels than that is accepted and the surplus indices do nothing.
void GamePlayUIController::setPanel(int i, bool on) {
    if (i < static_cast<int>(gameOverPanels.size()))
        if (eng::RectTransform* r = gameOverPanels[static_cast<size_t>(i)].get())
            r->gameObject().setActive(on);
}

bool GamePlayUIController::panelShown(int i) const {
    if (i < 0 || i >= static_cast<int>(gameOverPanels.size()))
        return false;
    const eng::RectTransform* r = gameOverPanels[static_cast<size_t>(i)].get();
    return r && r->gameObject().activeSelf();
}

// Overrides the choice only on special games: game 28 shows panel 3 alone, game 10 shows panel 4
// alone, and game 7 leaves the array as the caller filled it.
void GamePlayUIController::choosePanels(int g, bool shown[kPanels]) {
    // Game 70 is a fourteenth game first.
    if (g % 14 == 0) {
        for (int i = 0; i < kPanels; ++i)
            shown[i] = i == 3;
    } else if (g % 5 == 0) {
        for (int i = 0; i < kPanels; ++i)
            shown[i] = i == 4;
    }
}

void GamePlayUIController::checkGameOverPanelsStatus() {
    bool shown[kPanels] = {true, true, false, false, false};
    updateStatusOfFreeGiftButtons();
    // Runs at once and then every second, so the count-down has its text without waiting for the
    // first full second.
    invokeRepeating("updateTimeRemainingUIText", 0, 1);
    const int n = storedInt(StoredKeys::NumberOfPickUps);
    // The two objects are complementary, and owning exactly the price counts as enough.
    show(noEnoughGems, n < numberOfGemsToUnlockNewBall);
    show(EnoughGems, n >= numberOfGemsToUnlockNewBall);
    ModelsController* models = ModelsController::instance.get();
    shown[2] = models && models->isThereAModelToUnlock();
    // Panels 3 and 4 start from their present visibility, so on a game that is neither a
    // fourteenth nor a fifth they stay as they were.
    shown[3] = panelShown(3);
    shown[4] = panelShown(4);
    choosePanels(storedInt(StoredKeys::GamesPlayed), shown);
    for (int i = 0; i < kPanels; ++i)
        setPanel(i, shown[i]);
}

// The text may sit on the count-down object itself or on a child; the object's own text wins. Null
// when there is neither, which callers must test.
eng::Text* GamePlayUIController::countdownText() const {
    eng::GameObject* o = remainingTimeForTheNextGift.get();
    if (!o)
        return nullptr;
    if (eng::Text* t = o->getComponent<eng::Text>())
        return t;
    return o->getComponentInChildren<eng::Text>(true);
}

// Button and count-down exclude each other: one readiness check decides both, so they cannot
// disagree.
void GamePlayUIController::updateStatusOfFreeGiftButtons() {
    const bool ready = FreeGiftController::checkFreeGiftsStatus();
    if (eng::Button* b = freeGiftButton.get())
        b->gameObject().setActive(ready);
    show(remainingTimeForTheNextGift, !ready);
}

void GamePlayUIController::updateTimeRemainingUIText() {
    // Once the wait has run out the tick swaps the count-down for the button instead of writing a
    // zero or negative time.
    if (FreeGiftController::checkFreeGiftsStatus()) {
        updateStatusOfFreeGiftButtons();
        return;
    }
    if (eng::Text* t = countdownText())
        t->text = CountdownText::gameplay(FreeGiftController::remainigTimeForFreeGift());
}

void GamePlayUIController::onFreeGiftButtonClicked() {
    // Stopped before anything else, because a further tick would write the remaining time over the
    // wrong-date message or over the text cleared below.
    cancelInvoke("updateTimeRemainingUIText");
    if (!FreeGiftController::handleFreeGiftCollected()) {
        startRoutine(animateWrongDateAndTimeEntered());
        return;
    }
    // From here no menu is up until onPrizeGranted opens the prize menu, which leaves the view
    // free for the present.
    show(gameOverMenu, false);
    if (eng::Button* b = freeGiftButton.get())
        b->gameObject().setActive(false);
    show(remainingTimeForTheNextGift, false);
    if (eng::Text* t = countdownText())
        t->text.clear();
    // The prize is a multiple of ten: a draw of 7 pays 70 gems.
    const int gems = 10 * world().random().range(3, 11);
    // The collection is stored already: the prize goes with it, not after the presentation.
    if (eng::KeyValueStore* store = world().find<eng::KeyValueStore>())
        StoredCounter::add(*store, StoredKeys::NumberOfPickUps, gems);
    startRoutine(onPrizeGranted(gems));
}

// Borrows the count-down's text for the message. The button stays hidden for the ten seconds, so
// it cannot be pressed again meanwhile, and then returns for another try.
eng::Routine GamePlayUIController::animateWrongDateAndTimeEntered() {
    if (eng::Button* b = freeGiftButton.get())
        b->gameObject().setActive(false);
    show(remainingTimeForTheNextGift, true);
    if (eng::Text* t = countdownText())
        t->text = kWrongDateText;
    co_await eng::WaitForSeconds{10};
    // Handles are resolved again after the wait, since the objects may have gone while the routine
    // was suspended.
    if (eng::Button* b = freeGiftButton.get())
        b->gameObject().setActive(true);
    show(remainingTimeForTheNextGift, false);
    if (eng::Text* t = countdownText())
        t->text.clear();
}

eng::Routine GamePlayUIController::onPrizeGranted(int numberOfGems) {
    // Evaluated anew for the present and for the burst, so each appears 15 units ahead of where
    // the camera is then. The height is fixed at 2.5, and without a camera the spot is (0, 2.5,
    // 15).
    auto spot = [this] {
        eng::GameObject* cam = mainCamera.get();
        const eng::Vec3 c = cam ? cam->transform().position() : eng::Vec3{};
        return eng::Vec3{c.x, 2.5f, c.z + 15};
    };
    eng::Handle<eng::GameObject> present;
    if (eng::GameObject* templ = presentCube.root.get())
        present = &world().instantiate(*templ, spot(), templ->transform().rotation());
    co_await eng::WaitForSeconds{2};
    if (eng::GameObject* p = present.get())
        world().destroy(p);
    eng::Handle<eng::GameObject> burst;
    if (eng::GameObject* templ = presentExplosion.root.get())
        burst = &world().instantiate(*templ, spot(), templ->transform().rotation());
    show(prizeMenu, true);
    say(newGemsText, "+" + std::to_string(numberOfGems));
    // The gems were stored at the click, so this total already includes them; numberOfGems is only
    // for the "+" text.
    updateNumberOfGemsUITexts();
    co_await eng::WaitForRealSeconds{1};
    if (eng::GameObject* b = burst.get())
        world().destroy(b);
}

void GamePlayUIController::onPrizeDoneButtonClicked() {
    // The gift has been taken and the gem count has risen since the screen was last worked out, so
    // its buttons and panels are chosen again before it returns.
    checkGameOverPanelsStatus();
    showMenus(false, false, true, false);
}

void GamePlayUIController::onNewModelButtonClicked() {
    const int n = storedInt(StoredKeys::NumberOfPickUps);
    ModelsController* models = ModelsController::instance.get();
    // Unlocked (and saved) first: with every model owned nothing is bought, so nothing is paid.
    if (n >= numberOfGemsToUnlockNewBall && models && models->unlockRandomModel())
        if (eng::KeyValueStore* store = world().find<eng::KeyValueStore>())
            store->setInt(StoredKeys::NumberOfPickUps, n - numberOfGemsToUnlockNewBall);
    updateNumberOfGemsUITexts();
    checkGameOverPanelsStatus();
}

eng::Routine GamePlayUIController::animatePanel(eng::Handle<eng::RectTransform> animatingPanel) {
    // The panel starts one width of this object's own rectangle to the left. Without a rectangle
    // the width is 0 and the panel lands at x = 0 on its first step.
    const eng::RectTransform* own = getComponent<eng::RectTransform>();
    const float w = own ? own->rect().width : 0;
    eng::RectTransform* r = animatingPanel.get();
    if (!r)
        co_return;
    r->anchoredPosition = {-w, r->anchoredPosition.y};
    for (;;) {
        // Looked up again on each pass, because the panel can be destroyed between frames.
        r = animatingPanel.get();
        if (!r)
            co_return;
        r->anchoredPosition.x += kPanelStep;
        // Clamped so that a width that is no multiple of the step still ends exactly at 0: from
        // -50 the panel goes to -30, -10 and then 0 rather than 10.
        if (r->anchoredPosition.x >= 0) {
            r->anchoredPosition.x = 0;
            co_return;
        }
        co_await eng::NextFrame{};
    }
}

// The spaces around the score are added here, so the two configured texts need none at those ends.
std::string GamePlayUIController::shareText() const {
    return beforeScoreText + " " + std::to_string(score) + " " + afterScoreText;
}

void GamePlayUIController::onShareButtonClicked() {
    const auto* folder = world().find<eng::PersistentDataFolder>();
    eng::ShareSheet* sheet = world().find<eng::ShareSheet>();
    // The sheet is opened only when the folder is present too, as the picture's path comes from
    // it.
    if (folder && sheet)
        sheet->share(shareText(), folder->file(kScreenshot));
}

void GamePlayUIController::onSettingsButtonClicked() { world().loadScene("Settings"); }
void GamePlayUIController::onModelShopButtonClicked() { world().loadScene("Shop"); }
void GamePlayUIController::onRestartButtonClicked() { world().loadScene("GamePlay"); }

void GamePlayUIController::onMainMenuButtonClicked() {
    // The main menu runs at normal speed whatever this scene left.
    world().time().setTimeScale(1);
    world().loadScene(kMainMenuScene);
}

void GamePlayUIController::onLeaderboardButtonClicked() {
    if (LeaderboardController* board = leaderboardController.get())
        board->showLeaderboard();
}

void GamePlayUIController::onRateUsButtonClicked() {
    if (eng::UrlOpener* urls = world().find<eng::UrlOpener>())
        urls->open(SettingsController::storePageUrl());
}
void GamePlayUIController::onPromotionButtonClicked() { onRateUsButtonClicked(); }
void GamePlayUIController::onRewardedVideoButtonClicked() {}

void GamePlayUIController::reflect(eng::Fields& f) {
    ENG_FIELD(f, androidLeaderboardID);
    ENG_FIELD(f, iOSLeaderboardID);
    ENG_FIELD(f, hours);
    ENG_FIELD(f, minutes);
    ENG_FIELD(f, seconds);
    ENG_FIELD(f, numberOfGemsToUnlockNewBall);
    ENG_FIELD(f, beforeScoreText);
    ENG_FIELD(f, afterScoreText);
    ENG_FIELD(f, mainCamera);
    ENG_FIELD(f, presentCube);
    ENG_FIELD(f, presentExplosion);
    ENG_FIELD(f, score);
    ENG_FIELD(f, numberOfGemsText);
    ENG_FIELD(f, startMenu);
    ENG_FIELD(f, gameMenu);
    ENG_FIELD(f, gameOverMenu);
    ENG_FIELD(f, prizeMenu);
    ENG_FIELD(f, scoreTexts);
    ENG_FIELD(f, bestScoreTexts);
    ENG_FIELD(f, gameOverPanels);
    ENG_FIELD(f, noEnoughGems);
    ENG_FIELD(f, EnoughGems);
    ENG_FIELD(f, numberOfRemainingGemsText);
    ENG_FIELD(f, newGemsText);
    ENG_FIELD(f, remainingTimeForTheNextGift);
    ENG_FIELD(f, freeGiftButton);
    ENG_FIELD(f, leaderboardController);
    f.op("onSettingsButtonClicked", [this] { onSettingsButtonClicked(); });
    f.op("onModelShopButtonClicked", [this] { onModelShopButtonClicked(); });
    f.op("onLeaderboardButtonClicked", [this] { onLeaderboardButtonClicked(); });
    f.op("onRestartButtonClicked", [this] { onRestartButtonClicked(); });
    f.op("onShareButtonClicked", [this] { onShareButtonClicked(); });
    f.op("onRateUsButtonClicked", [this] { onRateUsButtonClicked(); });
    f.op("onPromotionButtonClicked", [this] { onPromotionButtonClicked(); });
    f.op("onRewardedVideoButtonClicked", [this] { onRewardedVideoButtonClicked(); });
    f.op("onFreeGiftButtonClicked", [this] { onFreeGiftButtonClicked(); });
    f.op("onNewModelButtonClicked", [this] { onNewModelButtonClicked(); });
    f.op("onPrizeDoneButtonClicked", [this] { onPrizeDoneButtonClicked(); });
    f.op("onMainMenuButtonClicked", [this] { onMainMenuButtonClicked(); });
    // This name is the string that invokeRepeating and cancelInvoke are given above; renaming one
    // means renaming all three.
    f.op("updateTimeRemainingUIText", [this] { updateTimeRemainingUIText(); });
}
