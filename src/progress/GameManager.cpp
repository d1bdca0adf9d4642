/*
 * Keeps the ball run's progress in whichever key-value store is bound to the class, through static
 * calls that need no object. Every read and write passes through readInt and writeInt, which look
 * at the shared gStore pointer. A component binds its World's store in awake, settles which
 * instance stays, and writes the first-run values in start, so the binding must come before any of
 * these calls can keep a value.
 */
#include "progress/GameManager.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "platform/scene/ClassState.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/StoredKeys.h"

eng::Handle<GameManager> GameManager::instance;

namespace {

eng::KeyValueStore* gStore = nullptr;
bool gWarnedUnbound = false;

// The three values go back together: a pointer left from an earlier World could outlast the store
// it names.
eng::ClassState reset([] {
    GameManager::instance = nullptr;
    gStore = nullptr;
    gWarnedUnbound = false;
});

int readInt(std::string_view key) { return gStore ? gStore->getInt(key, 0) : 0; }

// A wiring fault, not a player's: say so once rather than lose progress without a trace.
void warnUnbound(std::string_view what) {
    if (gWarnedUnbound)
        return;
    // Stays set until UseStore is called again, so each new binding, or unbinding, allows one more
    // warning.
    gWarnedUnbound = true;
    std::cerr << "GameManager: no key-value store bound; " << what << " and later writes are not kept\n";
}

void writeInt(std::string_view key, int value) {
    if (gStore)
        gStore->setInt(key, value);
    else
        warnUnbound("\"" + std::string(key) + "\"");
}

} // namespace

int GameManager::CoinCount() { return readInt(StoredKeys::CoinCount); }
void GameManager::CoinCount(int value) { writeInt(StoredKeys::CoinCount, value); }

int GameManager::CANNON_INDEX_CHECK() { return readInt(CANNON_INDEX); }
void GameManager::CANNON_INDEX_CHECK(int value) { writeInt(CANNON_INDEX, value); }

int GameManager::BuyableCheck(int index) {
    std::string_view key = BuyableKey(index);
    // An empty key marks an index outside 0 to 63 and must not reach the store as a key.
    return key.empty() ? 0 : readInt(key);
}

void GameManager::BuyableCheck(int index, int value) {
    std::string_view key = BuyableKey(index);
    if (!key.empty())
        writeInt(key, value);
}

std::string_view GameManager::BuyableKey(int index) {
    if (index < 0 || index >= kCardCount)
        return {};
    return kCardKeys[static_cast<size_t>(index)];
}

int GameManager::CardIndex(std::string_view name) {
    for (int i = 0; i < kCardCount; ++i)
        if (kCardKeys[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

int GameManager::AddCoins(long long amount) {
    // Added in 64 bits so the int sum cannot wrap: a balance of 2147483640 plus 50 is 2147483690,
    // which is stored as 2147483647. A negative amount can take the balance below zero.
    long long sum = static_cast<long long>(CoinCount()) + amount;
    int value = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    CoinCount(value);
    return value;
}

void GameManager::UseStore(eng::KeyValueStore* store) {
    gStore = store;
    gWarnedUnbound = false;
}

eng::KeyValueStore* GameManager::Store() { return gStore; }

void GameManager::awake() {
    // A store bound earlier by the program is kept.
    if (!gStore)
        UseStore(world().find<eng::KeyValueStore>());
    MakeSingleton();
}

void GameManager::start() { WriteFirstRunDefaults(); }

void GameManager::MakeSingleton() {
    GameManager* current = instance.get();
    // The live check lets a new object take over from one that is already being removed.
    if (current && current != this && eng::World::live(current->gameObject())) {
        world().destroy(&gameObject());
        return;
    }
    instance = this;
}

void GameManager::WriteFirstRunDefaults() {
    if (!gStore) {
        warnUnbound("the first-run defaults");
        return;
    }
    // The key's presence decides, not its value, which is written as 0.
    if (gStore->hasKey(StoredKeys::HasPlayedBefore))
        return;
    // One transaction: 66 commits made the first frame of a fresh install the dearest of the run,
    // and a run killed part-way no longer leaves "HasPlayedBefore" without the cards.
    std::vector<eng::KeyValueStore::Entry> defaults;
    // Two general keys and 64 cards make 66 entries.
    defaults.reserve(2 + kCardCount);
    defaults.push_back({std::string(StoredKeys::HasPlayedBefore), 0});
    defaults.push_back({std::string(StoredKeys::CoinCount), 0});
    // Card 0 starts owned; the loop below starts at 1 so as not to overwrite it.
    defaults.push_back({std::string(Buyable_0), 1});
    for (int i = 1; i < kCardCount; ++i)
        defaults.push_back({std::string(BuyableKey(i)), 0});
    gStore->setMany(defaults);
    // "Cannon Index" stays absent: it reads 0, so cannon 0 is equipped.
}

// HasPlayedBefore goes with the other keys, which is what lets a later WriteFirstRunDefaults fill
// the store again.
void GameManager::ResetValues() {
    if (gStore)
        gStore->deleteAll();
    else
        warnUnbound("the reset");
}

void GameManager::reflect(eng::Fields& f) { f.op("ResetValues", [this] { ResetValues(); }); }
