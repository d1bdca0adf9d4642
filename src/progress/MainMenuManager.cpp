/*
 * Runs the ball-run menu: it shows the stored coin balance, starts rewarded videos and passes
 * scene loads and quitting to the world. Both rewards are paid from code that runs after the video
 * reports its result, so they hold the menu by handle and check it first. The second reward also
 * keeps its button locked from the request until it is paid or refused.
 */
#include "progress/MainMenuManager.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/services/RewardedVideo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/GameManager.h"

void MainMenuManager::start() {
    startRoutine(increaseCoins());
    eng::GameObject* tagged = world().findWithTag(kAdCoinTag);
    // Replaces whatever the scene set in adCoin, with none when no object carries the tag.
    adCoin = tagged ? tagged->getComponent<eng::Button>() : nullptr;
}

void MainMenuManager::update() { ShowBalance(); }

void MainMenuManager::ShowBalance() {
    if (eng::Text* t = currentCoinText.get())
        t->text = std::to_string(GameManager::CoinCount());
}

void MainMenuManager::SetAdCoinInteractable(bool on) {
    // Without the tagged button the reward still pays; there is just nothing to lock.
    if (eng::Button* b = adCoin.get())
        b->interactable = on;
}

// Loops for as long as the routine is run, reading frequency afresh on each round.
eng::Routine MainMenuManager::increaseCoins() {
    for (;;) {
        ShowBalance();
        co_await eng::WaitForSeconds{frequency};
    }
}

// The coins come when the video has been watched, not when it was asked for: a reward that is
// paid for a video closed at once, or never shown, would be free.
void MainMenuManager::IncrementCoins() {
    eng::RewardedVideo* video = world().find<eng::RewardedVideo>();
    if (!video || !video->isReady(kVideoPlacement))
        return;
    eng::Handle<MainMenuManager> self(this);
    video->show(kVideoPlacement, [self](eng::VideoResult result) {
        MainMenuManager* menu = self.get();
        if (!menu || result != eng::VideoResult::Finished)
            return;
        // The upper bound is left out, so this pays 50 to 74.
        GameManager::AddCoins(menu->world().random().range(50, 75));
        menu->ShowBalance();
    });
}

void MainMenuManager::IncrementCoinsByAd() {
    eng::RewardedVideo* video = world().find<eng::RewardedVideo>();
    if (!video || !video->isReady(kVideoPlacement))
        return;
    // Locked before the video is shown, so a second press cannot ask for another one meanwhile.
    SetAdCoinInteractable(false);
    eng::Handle<MainMenuManager> self(this);
    video->show(kVideoPlacement, [self](eng::VideoResult result) {
        MainMenuManager* menu = self.get();
        if (!menu)
            return;
        // An unfinished video, or a menu that is no longer active, only unlocks the button; the
        // payment itself belongs to the routine.
        if (result == eng::VideoResult::Finished && menu->gameObject().activeInHierarchy())
            menu->startRoutine(menu->TempDisable());
        else
            menu->SetAdCoinInteractable(true);
    });
}

eng::Routine MainMenuManager::TempDisable() {
    SetAdCoinInteractable(false);
    // The coins are added after the wait and before the unlocking, so the button comes back with
    // the reward already in the balance.
    co_await eng::WaitForSeconds{kLockSeconds};
    GameManager::AddCoins(world().random().range(101, 114));
    SetAdCoinInteractable(true);
}

void MainMenuManager::LoadLevelByName(const std::string& name) { world().loadScene(name); }

void MainMenuManager::Quit() { world().requestQuit(); }

void MainMenuManager::reflect(eng::Fields& f) {
    ENG_FIELD(f, currentCoinText);
    ENG_FIELD(f, levelName);
    ENG_FIELD(f, frequency);
    ENG_FIELD(f, adCoin);
    f.op("IncrementCoins", [this] { IncrementCoins(); });
    f.op("IncrementCoinsByAd", [this] { IncrementCoinsByAd(); });
    f.textOp("LoadLevelByName", [this](const std::string& name) { LoadLevelByName(name); });
    f.op("Quit", [this] { Quit(); });
}
