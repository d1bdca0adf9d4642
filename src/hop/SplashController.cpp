#include "hop/SplashController.h"

#include "hop/StoredCounter.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/StoredKeys.h"

void SplashController::start() {
    setTime = 3;
    checkLanucheStatus();
}

void SplashController::update() {
    timer += world().time().deltaTime();
    if (timer >= setTime)
        loadNextScene();
}

void SplashController::checkLanucheStatus() {
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    if (!store)
        return;
    if (store->getString(StoredKeys::HasLauncedBefore) == "Yes") {
        StoredCounter::add(*store, StoredKeys::LaunchCounter, 1);
        return;
    }
    // A first launch writes the defaults, but only where nothing is stored yet: gems or a best
    // score earned in a run that never passed the splash are the player's and stay.
    store->setString(StoredKeys::HasLauncedBefore, "Yes");
    auto defaultInt = [&](std::string_view key, int value) {
        if (!store->hasKey(key))
            store->setInt(key, value);
    };
    defaultInt(StoredKeys::LaunchCounter, 1);
    defaultInt(StoredKeys::GamesPlayed, 0);
    if (!store->hasKey(StoredKeys::Sound))
        store->setString(StoredKeys::Sound, "On");
    defaultInt(StoredKeys::BestScore, 0);
    defaultInt(StoredKeys::NumberOfPickUps, 0);
}

void SplashController::loadNextScene() { world().loadScene("GamePlay"); }

void SplashController::reflect(eng::Fields& f) {
    ENG_FIELD(f, setTime);
    ENG_FIELD(f, timer);
}
