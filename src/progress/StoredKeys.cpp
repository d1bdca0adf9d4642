/*
 * Builds one table of the stored keys with their types and absent values, the fixed keys first and
 * the per-card keys after them, and looks names up in it by a linear, exact comparison.
 */
#include "progress/StoredKeys.h"

#include <array>

#include "progress/GameManager.h"

namespace {

constexpr StoredKey intKey(std::string_view name, int absent = 0) { return {name, StoredKeyType::Int, absent, ""}; }
constexpr StoredKey stringKey(std::string_view name) { return {name, StoredKeyType::String, 0, ""}; }

// 16 is the number of fixed entries below; a new one means raising it in both array types and in
// the loop's offset.
std::array<StoredKey, 16 + GameManager::kCardCount> makeTable() {
    std::array<StoredKey, 16 + GameManager::kCardCount> t{{
        intKey(StoredKeys::CoinCount),
        intKey(StoredKeys::CannonIndex),
        intKey(StoredKeys::HasPlayedBefore),
        intKey(StoredKeys::HighScore),
        intKey(StoredKeys::ItsLeveln, StoredKeys::kFirstLevel),
        intKey(StoredKeys::NumberOfPickUps),
        intKey(StoredKeys::BestScore),
        intKey(StoredKeys::GamesPlayed),
        stringKey(StoredKeys::Sound),
        stringKey(StoredKeys::HasLauncedBefore),
        intKey(StoredKeys::LaunchCounter),
        stringKey(StoredKeys::ModelsHaveBeenSavedBefore),
        stringKey(StoredKeys::FreeGiftTimeStamp),
        intKey(StoredKeys::FreeGiftsPicked),
        intKey(StoredKeys::SkyLevel, StoredKeys::kFirstLevel),
        intKey(StoredKeys::FlipLevel, StoredKeys::kFirstLevel),
    }};
    // Card 3 lands at slot 19. An entry holds only a view of its name, so the characters behind
    // BuyableKey must outlive the table.
    for (int i = 0; i < GameManager::kCardCount; ++i)
        t[static_cast<size_t>(16 + i)] = intKey(GameManager::BuyableKey(i));
    return t;
}

} // namespace

// Built on the first call and kept until exit, so returned spans and find's pointers stay valid.
std::span<const StoredKey> StoredKeys::all() {
    static const auto table = makeTable();
    return table;
}

const StoredKey* StoredKeys::find(std::string_view name) {
    for (const StoredKey& k : all())
        if (k.name == name)
            return &k;
    return nullptr;
}
