#pragma once

#include <span>
#include <string_view>

/// How a stored key's value is kept.
enum class StoredKeyType { Int, String };

/// One key of the application's stored layout and what a reader gets while it is absent.
struct StoredKey {
    std::string_view name;
    StoredKeyType type = StoredKeyType::Int;
    /// The value a reader gets when the key is absent (readers of "ItsLeveln" pass 1, every other
    /// int reads 0; strings read "").
    int absentInt = 0;
    std::string_view absentString;
};

/// Every key either play mode reads or writes, in one place. Code that touches a key uses the
/// constant here, so a misspelt key cannot silently start a second value.
class StoredKeys {
public:
    static constexpr std::string_view CoinCount = "CoinCount";
    static constexpr std::string_view CannonIndex = "Cannon Index";
    static constexpr std::string_view HasPlayedBefore = "HasPlayedBefore";
    static constexpr std::string_view HighScore = "HighScore";
    static constexpr std::string_view ItsLeveln = "ItsLeveln";
    static constexpr std::string_view NumberOfPickUps = "NumberOfPickUps";
    static constexpr std::string_view BestScore = "Best Score";
    static constexpr std::string_view GamesPlayed = "GamesPlayed";
    static constexpr std::string_view Sound = "sound";
    static constexpr std::string_view HasLauncedBefore = "HasLauncedBefore";
    static constexpr std::string_view LaunchCounter = "LaunchCounter";
    static constexpr std::string_view ModelsHaveBeenSavedBefore = "ModelsHaveBeenSavedBefore";
    static constexpr std::string_view FreeGiftTimeStamp = "FreeGiftTimeStamp";
    static constexpr std::string_view FreeGiftsPicked = "FreeGiftsPicked";
    /// The level the next run of the sky world and of the flip world plays (the first world's is
    /// "ItsLeveln"); read with 1 when absent, like it.
    static constexpr std::string_view SkyLevel = "SkyLevel";
    static constexpr std::string_view FlipLevel = "FlipLevel";

    /// "ItsLeveln" (and each world's level key) is read with 1 when absent: a fresh install plays
    /// level 1.
    static constexpr int kFirstLevel = 1;

    /// Every key with its type and absent value: the fixed keys, then "Buyable_0" … "Buyable_63".
    static std::span<const StoredKey> all();
    /// The entry of a key, or nullptr when the game never uses it.
    static const StoredKey* find(std::string_view name);
};
