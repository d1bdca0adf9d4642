#pragma once

#include <array>
#include <string_view>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class KeyValueStore;
class World;
} // namespace eng

// The 64 card numbers, written once: every per-card constant, property and table is generated from
// this list. Indexes 0..63 in ascending order.
#define GAME_MANAGER_CARDS_TENS(X, t) X(t##0) X(t##1) X(t##2) X(t##3) X(t##4) X(t##5) X(t##6) X(t##7) X(t##8) X(t##9)
#define GAME_MANAGER_CARDS(X)                                                                              \
    X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) GAME_MANAGER_CARDS_TENS(X, 1)                       \
    GAME_MANAGER_CARDS_TENS(X, 2) GAME_MANAGER_CARDS_TENS(X, 3) GAME_MANAGER_CARDS_TENS(X, 4)               \
    GAME_MANAGER_CARDS_TENS(X, 5) X(60) X(61) X(62) X(63)

/// The ball-run mode's persistent progress: coin balance, equipped cannon, card ownership,
/// first-run defaults and a full reset. Holds no copies: every property reads or writes the
/// key-value store at once.
///
/// The class-level properties reach the store through one class-level binding. The program binds
/// the World's store when the World is ready (`GameManager::UseStore(world.find<eng::KeyValueStore>())`);
/// a GameManager component also binds its own World's store when it is created, if none is bound.
/// A new World clears the binding. Unbound, reads give the absent value and writes are dropped
/// with one line on stderr, since there is nowhere to keep them.
class GameManager final : public eng::Behaviour {
public:
    ENG_COMPONENT(GameManager)

    static constexpr int kCardCount = 64;

    /// The scene's active GameManager; reads as none once its object is gone.
    static eng::Handle<GameManager> instance;

    // ---- class-level properties (no GameManager object needed) ----
    static int CoinCount();
    static void CoinCount(int value);
    static int CANNON_INDEX_CHECK();
    static void CANNON_INDEX_CHECK(int value);
#define GAME_MANAGER_CARD_PROPERTY(n)                                                                      \
    static int Buyable_##n##_Check() { return BuyableCheck(n); }                                            \
    static void Buyable_##n##_Check(int value) { BuyableCheck(n, value); }
    GAME_MANAGER_CARDS(GAME_MANAGER_CARD_PROPERTY)
#undef GAME_MANAGER_CARD_PROPERTY

    /// Card ownership by index 0..63 (the store screen walks the cards by number). An index out of
    /// range reads 0 and is never written.
    static int BuyableCheck(int index);
    static void BuyableCheck(int index, int value);
    /// The store key of card `index` ("Buyable_7"); empty when out of range.
    static std::string_view BuyableKey(int index);
    /// The card index a name stands for: exactly "Buyable_0" … "Buyable_63", else -1
    /// ("Buyable_07", "Buyable_64" and "Buyable_1 " name no card).
    static int CardIndex(std::string_view name);
    /// Adds to the coin balance, saturating at the int32 limits instead of wrapping; returns the
    /// new balance.
    static int AddCoins(long long amount);

    /// Binds the store the properties use; nullptr unbinds. The store must outlive the binding.
    static void UseStore(eng::KeyValueStore* store);
    static eng::KeyValueStore* Store();

    // ---- lifecycle and operations ----
    void awake() override;
    void start() override;

    void MakeSingleton();
    /// Deletes every key of the store, both modes' keys included; the defaults come back with the
    /// next GameManager's first frame.
    void ResetValues();

    void reflect(eng::Fields& f) override;

private:
    void WriteFirstRunDefaults();

    static constexpr std::string_view CANNON_INDEX = "Cannon Index";
#define GAME_MANAGER_CARD_KEY(n) static constexpr std::string_view Buyable_##n = "Buyable_" #n;
    GAME_MANAGER_CARDS(GAME_MANAGER_CARD_KEY)
#undef GAME_MANAGER_CARD_KEY
#define GAME_MANAGER_CARD_ENTRY(n) Buyable_##n,
    static constexpr std::array<std::string_view, kCardCount> kCardKeys = {GAME_MANAGER_CARDS(GAME_MANAGER_CARD_ENTRY)};
#undef GAME_MANAGER_CARD_ENTRY
};
