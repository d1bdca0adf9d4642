/*
 * Checks the table behind StoredKeys from both sides. One test goes from expected rows to the
 * table and an unwritten store, where each read must fall back to the absent value the table
 * gives. The other lets a first run write to the store and goes from its entries back to the
 * table, so a key written without a row, or with another type, fails.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "platform/store/KeyValueStore.h"
#include "progress/StoredKeys.h"

using progress_test::ProgressTest;

namespace {

// intValue is compared for Int keys only. String rows carry a 0 that is not read, since their
// expected absent value is the empty string.
struct Absent {
    const char* key;
    StoredKeyType type;
    int intValue;
};

// What a reader gets on a fresh install.
const Absent kAbsent[] = {
    {"CoinCount", StoredKeyType::Int, 0},        {"Cannon Index", StoredKeyType::Int, 0},
    {"Buyable_0", StoredKeyType::Int, 0},        {"Buyable_63", StoredKeyType::Int, 0},
    {"HasPlayedBefore", StoredKeyType::Int, 0},  {"HighScore", StoredKeyType::Int, 0},
    {"ItsLeveln", StoredKeyType::Int, 1},        {"NumberOfPickUps", StoredKeyType::Int, 0},
    {"Best Score", StoredKeyType::Int, 0},       {"GamesPlayed", StoredKeyType::Int, 0},
    {"sound", StoredKeyType::String, 0},         {"HasLauncedBefore", StoredKeyType::String, 0},
    {"LaunchCounter", StoredKeyType::Int, 0},    {"ModelsHaveBeenSavedBefore", StoredKeyType::String, 0},
    {"FreeGiftTimeStamp", StoredKeyType::String, 0}, {"FreeGiftsPicked", StoredKeyType::Int, 0},
};

} // namespace

TEST_F(ProgressTest, FreshInstallReadsEveryKeysAbsentValue) {
    for (const Absent& a : kAbsent) {
        SCOPED_TRACE(a.key);
        const StoredKey* k = StoredKeys::find(a.key);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->type, a.type);
        // The key must be missing from the store, or the reads below would return a stored value
        // and prove nothing about the default.
        EXPECT_FALSE(tw.store().hasKey(a.key));
        if (a.type == StoredKeyType::Int)
            EXPECT_EQ(tw.store().getInt(k->name, k->absentInt), a.intValue);
        else
            EXPECT_EQ(tw.store().getString(k->name, k->absentString), "");
    }
    EXPECT_EQ(StoredKeys::find("ItslevELn"), nullptr); // keys are case-sensitive
}

TEST_F(ProgressTest, KeyTableHoldsEachKeyOnceAndEveryKeyTheFirstRunWrites) {
    std::set<std::string> names;
    for (const StoredKey& k : StoredKeys::all())
        EXPECT_TRUE(names.insert(std::string(k.name)).second) << k.name;
    // 80 keys: 14 is the number of rows in kAbsent besides its two Buyable ones. The set above
    // names a duplicate, while this total catches a row dropped or added.
    EXPECT_EQ(names.size(), 14u + 2u + 64u); // with the two run worlds' level keys

    world.createObject("Progress").addComponent<GameManager>();
    world.frame();
    tw.store().setInt(StoredKeys::CannonIndex, 2);
    for (const auto& e : tw.store().entries()) {
        const StoredKey* k = StoredKeys::find(e.key);
        ASSERT_NE(k, nullptr) << e.key;
        // Comparing two booleans checks both directions: an Int key must hold an int32, and a key
        // of another type must not.
        EXPECT_EQ(k->type == StoredKeyType::Int, std::holds_alternative<std::int32_t>(e.value)) << e.key;
    }
}
