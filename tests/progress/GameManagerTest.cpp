/*
 * Checks the saved progress that GameManager keeps in a key-value store. Its static properties
 * read and write the bound store directly, while a GameManager component binds its world's store
 * and, when the marker key is absent, has the defaults written by the end of its first frame. The
 * tests therefore create a component, run a frame and then look at the raw keys.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameManager.h"
#include "progress/StoredKeys.h"

using progress_test::ProgressTest;

namespace {

// The getter and setter are overloads of one name; the two pointer types pick the right one when a
// row is filled in.
struct Property {
    const char* key;
    int (*get)();
    void (*set)(int);
};

// Every generated card property, next to the key it must own.
#define CARD_ROW(n) Property{"Buyable_" #n, &GameManager::Buyable_##n##_Check, &GameManager::Buyable_##n##_Check},
// CoinCount, Cannon Index and 64 cards make 66 rows. CARD_ROW(3), for instance, yields the key
// Buyable_3 with both overloads of Buyable_3_Check.
const std::vector<Property> kProperties = {
    Property{"CoinCount", &GameManager::CoinCount, &GameManager::CoinCount},
    Property{"Cannon Index", &GameManager::CANNON_INDEX_CHECK, &GameManager::CANNON_INDEX_CHECK},
    GAME_MANAGER_CARDS(CARD_ROW)};
#undef CARD_ROW

} // namespace

TEST_F(ProgressTest, EveryPropertyReadsAndWritesOnlyItsOwnKey) {
    ASSERT_EQ(kProperties.size(), 66u);
    for (size_t i = 0; i < kProperties.size(); ++i) {
        const Property& p = kProperties[i];
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.get(), 0); // absent
        // Each row writes its own number, 100, 101 and so on, so a property tied to another row's
        // key fails either here or at the absent check of that row.
        p.set(static_cast<int>(i) + 100);
        EXPECT_EQ(tw.store().getInt(p.key), static_cast<int>(i) + 100);
        tw.store().setInt(p.key, -7); // no copy kept in memory
        EXPECT_EQ(p.get(), -7);
    }
    EXPECT_EQ(tw.store().keys().size(), kProperties.size());
    // Card indices run from 0 to 63. Outside them a read gives 0 and a write adds no key.
    EXPECT_EQ(GameManager::BuyableCheck(64), 0);
    GameManager::BuyableCheck(-1, 1);
    GameManager::BuyableCheck(64, 1);
    EXPECT_EQ(tw.store().keys().size(), kProperties.size());
}

TEST_F(ProgressTest, FirstRunWritesDefaultsAndLaterRunsKeepProgress) {
    auto& gm = world.createObject("Progress").addComponent<GameManager>();
    world.frame();
    EXPECT_TRUE(tw.store().hasKey("HasPlayedBefore"));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(tw.store().getInt("HasPlayedBefore", -1), 0);
    EXPECT_EQ(tw.store().getInt("CoinCount", -1), 0);
    EXPECT_EQ(tw.store().getInt("Buyable_0"), 1);
    for (int i = 1; i < GameManager::kCardCount; ++i) {
        std::string key = "Buyable_" + std::to_string(i);
        EXPECT_TRUE(tw.store().hasKey(key)) << key;
        EXPECT_EQ(tw.store().getInt(key, -1), 0) << key;
    }
    EXPECT_FALSE(tw.store().hasKey("Cannon Index"));
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK(), 0);
    // The marker, CoinCount and the 64 cards; Cannon Index is not among the defaults and reads as
    // 0 while absent.
    EXPECT_EQ(tw.store().keys().size(), 66u);

    // Second launch: the marker exists, so progress stays as it is.
    GameManager::CoinCount(57);
    // The opposite of the first-run default of 1, so a second round of defaults would show.
    GameManager::Buyable_0_Check(0);
    GameManager::Buyable_12_Check(1);
    // The old manager has to be gone before the next is added, or the new one would remove itself
    // as a duplicate.
    world.destroy(&gm.gameObject());
    world.frame();
    world.createObject("Progress").addComponent<GameManager>();
    world.frame();
    EXPECT_EQ(GameManager::CoinCount(), 57);
    EXPECT_EQ(GameManager::Buyable_0_Check(), 0);
    EXPECT_EQ(GameManager::Buyable_12_Check(), 1);
}

TEST_F(ProgressTest, ResetValuesClearsBothModesUntilTheNextGameManagerStarts) {
    auto& gm = world.createObject("Progress").addComponent<GameManager>();
    world.frame();
    GameManager::CoinCount(40);
    tw.store().setString("HasLauncedBefore", "Yes");
    tw.store().setInt("NumberOfPickUps", 9);
    tw.store().setInt("ItsLeveln", 7);
    tw.store().setString("sound", "Off");

    ASSERT_TRUE(gm.callOperation("ResetValues")); // as its button does
    EXPECT_TRUE(tw.store().keys().empty());
    EXPECT_EQ(GameManager::CoinCount(), 0);
    EXPECT_EQ(GameManager::Buyable_0_Check(), 0); // until the defaults come back
    world.frame();
    EXPECT_TRUE(tw.store().keys().empty()); // nothing rewritten by the running one

    // The marker was erased with the rest, so the next manager treats this as a first run and
    // gives card 0 back.
    world.destroy(&gm.gameObject());
    world.frame();
    world.createObject("Progress").addComponent<GameManager>();
    world.frame();
    EXPECT_EQ(GameManager::Buyable_0_Check(), 1);
    EXPECT_FALSE(tw.store().hasKey("HasLauncedBefore"));
}

TEST_F(ProgressTest, SecondGameManagerRemovesItsWholeObjectAndANewSceneOneTakesOver) {
    auto& first = world.createObject("First").addComponent<GameManager>();
    eng::GameObject& dup = world.createObject("Second");
    dup.addComponent<GameManager>();
    eng::Handle<eng::GameObject> dupHandle = &dup;
    world.frame();
    EXPECT_FALSE(dupHandle);
    EXPECT_EQ(GameManager::instance.get(), &first);

    world.destroy(&first.gameObject());
    world.frame();
    EXPECT_FALSE(GameManager::instance);
    auto& next = world.createObject("Next").addComponent<GameManager>();
    EXPECT_EQ(GameManager::instance.get(), &next);
}

TEST(GameManagerBinding, ANewWorldClearsTheBindingAndAGameManagerBindsItsWorldsStore) {
    {
        eng::test::TestWorld tw;
        GameManager::UseStore(&tw.store());
        GameManager::CoinCount(3);
    }
    eng::test::TestWorld tw;
    EXPECT_EQ(GameManager::Store(), nullptr); // never the store of a world that is gone
    EXPECT_EQ(GameManager::CoinCount(), 0);
    GameManager::CoinCount(5); // dropped, reported on stderr
    EXPECT_FALSE(tw.store().hasKey("CoinCount"));

    tw->createObject("Progress").addComponent<GameManager>();
    // Adding the component is enough to bind the store; no frame has run yet.
    EXPECT_EQ(GameManager::Store(), &tw.store());
    GameManager::CoinCount(5);
    EXPECT_EQ(tw.store().getInt("CoinCount"), 5);
}
