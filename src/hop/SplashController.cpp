#include "hop/SplashController.h"

#include "hop/StoredCounter.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/StoredKeys.h"

#include <string>
#include <variant>
#include <vector>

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
    // score earned in a run that never passed the splash are the player's and stay. One
    // transaction, so a launch killed part-way never leaves the flag up without the defaults.
    std::vector<eng::KeyValueStore::Entry> defaults;
    defaults.push_back({std::string(StoredKeys::HasLauncedBefore), std::string("Yes")});
    auto defaultTo = [&](std::string_view key, std::variant<std::int32_t, std::string> value) {
        if (!store->hasKey(key))
            defaults.push_back({std::string(key), std::move(value)});
    };
    defaultTo(StoredKeys::LaunchCounter, 1);
    defaultTo(StoredKeys::GamesPlayed, 0);
    defaultTo(StoredKeys::Sound, std::string("On"));
    defaultTo(StoredKeys::BestScore, 0);
    defaultTo(StoredKeys::NumberOfPickUps, 0);
    store->setMany(defaults);
}

void SplashController::loadNextScene() { world().loadScene("GamePlay"); }

void SplashController::reflect(eng::Fields& f) {
    ENG_FIELD(f, setTime);
    ENG_FIELD(f, timer);
}
