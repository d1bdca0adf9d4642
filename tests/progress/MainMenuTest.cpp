/*
 * Presses the menu's coin buttons against a recording video service and checks when, and by how
 * much, the coin balance grows. A press asks for a video, the answer arrives on the next frame,
 * and the reward is paid either at once or after a lock of about half a second. The last two tests
 * check that a button passes a scene name to the scene source and that the continue label shows
 * the stored level.
 */
#include <climits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "platform/app/ServicePump.h"
#include "platform/scene/GameObject.h"
#include "platform/services/RecordingRewardedVideo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/GameManager.h"
#include "progress/ContinueLevelText.h"
#include "progress/MainMenuManager.h"

using progress_test::ProgressTest;

namespace {

eng::RecordingRewardedVideo& recordingVideo(eng::World& world) {
    auto video = std::make_unique<eng::RecordingRewardedVideo>();
    // Taken before the move; ownership passes to the world, but the object stays at the same
    // address.
    auto& ref = *video;
    world.provide<eng::RewardedVideo>(std::move(video));
    return ref;
}

struct MainMenuTest : ProgressTest {
    // This initialiser runs before the constructor body, so the video service is in place when the
    // ServicePump is requested.
    eng::RecordingRewardedVideo& video = recordingVideo(world);
    MainMenuTest() { world.system<eng::ServicePump>(); }
    eng::Text* coins = nullptr;
    eng::Button* adCoin = nullptr;
    MainMenuManager* menu = nullptr;

    void build(bool tagged = true) {
        coins = &world.createObject("Coins").addComponent<eng::Text>();
        auto& b = world.createObject("Ad Coin");
        // Without the tag the menu can't find the button, and its adCoin stays empty.
        if (tagged)
            b.setTag("increaseCoins");
        adCoin = &b.addComponent<eng::Button>();
        menu = &world.createObject("Menu").addComponent<MainMenuManager>();
        menu->currentCoinText = coins;
        world.frame();
    }
};

// Records the scene a load asks for.
struct NamedScenes final : eng::SceneSource {
    std::string asked;
    bool build(eng::World&, const eng::SceneRequest& request, int&, std::string&,
               const std::function<void()>&) override {
        asked = request.name;
        return false;
    }
};

} // namespace

TEST_F(MainMenuTest, RewardsPayOnceTheVideoHasBeenWatched) {
    struct Case {
        const char* what;
        bool byAd;
        bool ready;
        eng::VideoResult result;
        int low, high; // the reward, inclusive; 0, 0 for none
    };
    const Case cases[] = {
        {"immediate, ready", false, true, eng::VideoResult::Finished, 50, 74},
        {"immediate, not ready", false, false, eng::VideoResult::Finished, 0, 0},
        {"immediate, closed early", false, true, eng::VideoResult::Skipped, 0, 0},
        {"delayed, ready", true, true, eng::VideoResult::Finished, 101, 113},
        {"delayed, not ready", true, false, eng::VideoResult::Finished, 0, 0},
        {"delayed, failed", true, true, eng::VideoResult::Failed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager::CoinCount(40);
        build();
        video.ready = c.ready;
        video.result = c.result;
        video.shown.clear();
        if (c.byAd)
            menu->IncrementCoinsByAd();
        else
            menu->IncrementCoins();
        EXPECT_EQ(video.shown.size(), c.ready ? 1u : 0u);
        // Only the delayed reward locks the button, and only if a video was ready to be shown.
        EXPECT_EQ(adCoin->interactable, !(c.byAd && c.ready)); // locked from the press on
        world.frame(); // the video's answer
        if (c.byAd && c.ready && c.result == eng::VideoResult::Finished) {
            EXPECT_EQ(GameManager::CoinCount(), 40);
            EXPECT_FALSE(adCoin->interactable);
            // Nothing is paid 0.45 s into the lock, and the further 0.1 s takes it past the half
            // second, when the coins arrive and the button is released.
            tw.simulate(0.45);
            EXPECT_EQ(GameManager::CoinCount(), 40);
            tw.simulate(0.1);
        }
        int gained = GameManager::CoinCount() - 40;
        EXPECT_GE(gained, c.low);
        EXPECT_LE(gained, c.high);
        EXPECT_EQ(coins->text, std::to_string(GameManager::CoinCount())); // the same frame
        EXPECT_TRUE(adCoin->interactable);
        // Clears the objects away, so the next case's menu can't pick up this one's tagged button.
        world.destroy(&menu->gameObject());
        world.destroy(&adCoin->gameObject());
        world.destroy(&coins->gameObject());
        world.frame();
    }
}

TEST_F(MainMenuTest, TwoPressesGiveTwoRewardsAndTheFigureFollowsTheBalance) {
    build();
    menu->IncrementCoins();
    menu->IncrementCoins();
    world.frame();
    EXPECT_EQ(video.shown.size(), 2u);
    // Each reward lies in 50 to 74, so two give 100 to 148.
    EXPECT_GE(GameManager::CoinCount(), 100);
    EXPECT_LE(GameManager::CoinCount(), 148);
    GameManager::CoinCount(7); // another writer: the menu shows it on its next frame
    world.frame();
    EXPECT_EQ(coins->text, "7");
}

TEST_F(MainMenuTest, LeavingDuringTheLockPaysNothing) {
    build();
    menu->IncrementCoinsByAd();
    world.frame();
    tw.simulate(0.2);
    // The waiting reward goes with its menu; the second simulated afterwards is well beyond the
    // half-second wait.
    world.destroy(&menu->gameObject());
    tw.simulate(1);
    EXPECT_EQ(GameManager::CoinCount(), 0);
}

TEST_F(MainMenuTest, WithoutTheTaggedButtonTheDelayedRewardStillPays) {
    build(false);
    EXPECT_FALSE(menu->adCoin);
    menu->IncrementCoinsByAd();
    world.frame();
    tw.simulate(0.6);
    EXPECT_GE(GameManager::CoinCount(), 101);
    EXPECT_TRUE(adCoin->interactable);
}

TEST_F(MainMenuTest, RewardsSaturateAtTheLargestBalance) {
    build();
    GameManager::CoinCount(INT_MAX - 10);
    // Even the smallest reward, 50, would overflow with just 10 left below INT_MAX, so the sum
    // stops there. The delayed one starts from INT_MAX itself, and AddCoins(-100) from INT_MIN +
    // 10 stops at the lower end.
    menu->IncrementCoins();
    world.frame();
    EXPECT_EQ(GameManager::CoinCount(), INT_MAX);
    menu->IncrementCoinsByAd();
    world.frame();
    tw.simulate(0.6);
    EXPECT_EQ(GameManager::CoinCount(), INT_MAX);
    GameManager::CoinCount(INT_MIN + 10);
    EXPECT_EQ(GameManager::AddCoins(-100), INT_MIN);
}

TEST(MainMenu, AButtonLoadsTheSceneItNames) {
    eng::test::TestWorld tw;
    NamedScenes scenes;
    tw->setSceneSource(&scenes);
    auto& menu = tw->createObject("Menu").addComponent<MainMenuManager>();
    auto& button = tw->createObject("Store").addComponent<eng::Button>();
    // The entry names the target component, the operation to call and its text argument, which has
    // reached the scene source once a frame has run after the click.
    button.onClick.push_back({&menu, "LoadLevelByName", "CannonStore"});
    ASSERT_TRUE(button.click());
    tw.frames(1);
    EXPECT_EQ(scenes.asked, "CannonStore");
}

TEST(ContinueLevel, ShowsTheLevelTheNextRunPlays) {
    for (int stored : {0, 7}) {
        SCOPED_TRACE(stored);
        eng::test::TestWorld tw;
        // For 0 the key is left absent, as on a fresh install, instead of storing a zero.
        if (stored)
            tw.store().setInt("ItsLeveln", stored);
        auto& text = tw->createObject("Label").addComponent<eng::Text>();
        tw->createObject("Continue").addComponent<ContinueLevelText>().label = &text;
        tw.frames(1);
        EXPECT_EQ(text.text, stored ? "LEVEL 7" : "LEVEL 1"); // a fresh install plays level 1
    }
}
