/*
 * Drives the splash, settings and leaderboard screens in small test scenes and checks what they
 * store, show, log and ask of outside services. Each fixture registers a scene that builds only
 * the objects its controller needs; a test prepares the stored values, enters the scene with
 * startIn() and then steps frames. The store outlives a scene change, so entering the splash scene
 * again acts as another launch. URL opening and the leaderboard are replaced by recorders, whose
 * lists are the evidence the tests read.
 */
#include <gtest/gtest.h>

#include <limits>

#include "HopFixture.h"
#include "hop/LeaderboardController.h"
#include "hop/SettingsController.h"
#include "hop/SplashController.h"
#include "hop/StoredCounter.h"
#include "platform/services/RecordingLeaderboard.h"
#include "platform/services/RecordingUrlOpener.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using hop_test::HopTest;

namespace {

using Entries = std::vector<std::pair<std::string, std::variant<std::int32_t, std::string>>>;

struct SplashTest : HopTest {
    SplashTest() {
        scenes.scenes["Splash"] = [](eng::World& w) { w.createObject("Splash").addComponent<SplashController>(); };
    }
    // Copies key and value of every stored entry in the store's own order, so a comparison also
    // catches extra keys.
    Entries entries() {
        Entries out;
        for (const auto& e : tw.store().entries())
            out.emplace_back(e.key, e.value);
        return out;
    }
};

Entries::value_type entry(std::string key, std::variant<std::int32_t, std::string> v) { return {key, v}; }

TEST_F(SplashTest, FirstLaunchWritesTheSixDefaultsAndLaterLaunchesOnlyCount) {
    startIn("Splash");
    world.frame();
    // Six entries exactly, in key order with capitals before lower case. LaunchCounter is
    // therefore at index 3, which the second half of the test changes.
    const Entries first = {entry("Best Score", 0),       entry("GamesPlayed", 0), entry("HasLauncedBefore", "Yes"),
                           entry("LaunchCounter", 1),    entry("NumberOfPickUps", 0), entry("sound", "On")};
    EXPECT_EQ(entries(), first);
    startIn("Splash");
    world.frame();
    Entries second = first;
    second[3] = entry("LaunchCounter", 2);
    EXPECT_EQ(entries(), second);
}

TEST_F(SplashTest, AFirstLaunchKeepsWhatIsAlreadyStored) {
    tw.store().setInt("NumberOfPickUps", 140);
    tw.store().setInt("Best Score", 37);
    tw.store().setString("sound", "Off");
    // A stored "No" still counts as a first launch. Only missing values get their defaults: the
    // counter starts at 1 and the flag turns to "Yes", while the gems, score and sound stay.
    tw.store().setString("HasLauncedBefore", "No");
    startIn("Splash");
    world.frame();
    EXPECT_EQ(tw.store().getInt("NumberOfPickUps"), 140);
    EXPECT_EQ(tw.store().getInt("Best Score"), 37);
    EXPECT_EQ(tw.store().getString("sound"), "Off");
    EXPECT_EQ(tw.store().getString("HasLauncedBefore"), "Yes");
    EXPECT_EQ(tw.store().getInt("LaunchCounter"), 1);
}

TEST_F(SplashTest, TheLaunchCounterStopsAtItsLimit) {
    tw.store().setString("HasLauncedBefore", "Yes");
    // One more launch would overflow a 32-bit integer, so the counter has to stay where it is.
    tw.store().setInt("LaunchCounter", std::numeric_limits<std::int32_t>::max());
    startIn("Splash");
    world.frame();
    EXPECT_EQ(tw.store().getInt("LaunchCounter"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(StoredCounter::saturatingAdd(std::numeric_limits<std::int32_t>::min(), -1),
              std::numeric_limits<std::int32_t>::min());
    // 5 plus the largest 64-bit value overflows even in 64 bits, so the limit can't be applied
    // after a plain addition.
    EXPECT_EQ(StoredCounter::saturatingAdd(5, std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<std::int32_t>::max());
}

TEST_F(SplashTest, OpensGamePlayOnTheFirstFrameStepAtWhichThreeSecondsHavePassed) {
    // Quarter-second frames make the moment exact: the 12th step brings the timer to 3.
    eng::test::TestWorld quarter(1, 0.25);
    quarter->setSceneSource(&scenes);
    quarter->loadScene("Splash");
    // Applies the load without stepping a frame, so setTime can be altered before the controller's
    // first frame.
    ASSERT_TRUE(quarter->applySceneLoad());
    SplashController* splash = quarter->findObjectOfType<SplashController>();
    ASSERT_TRUE(splash);
    splash->setTime = 10; // the first frame sets it back to 3
    int steps = 0;
    // The limit of 40 ends the loop if the scene never changes; the checks below then fail instead
    // of hanging.
    while (quarter->activeSceneName() == "Splash" && steps < 40) {
        quarter->frame();
        ++steps;
    }
    EXPECT_EQ(quarter->activeSceneName(), "GamePlay");
    // The 12th frame requested the load; the 13th applied it.
    EXPECT_EQ(steps, 13);
}

/// The settings screen: a toggle with an image, the gem text, and the four pictures.
struct SettingsTest : HopTest {
    eng::RecordingUrlOpener& urls;
    // The World owns the recorder once provide() has run; urls is just a reference to it, valid as
    // long as that World lives.
    SettingsTest() : urls(*new eng::RecordingUrlOpener) {
        world.provide<eng::UrlOpener>(std::unique_ptr<eng::UrlOpener>(&urls));
        scenes.scenes["Settings"] = [](eng::World& w) {
            eng::GameObject& toggle = w.createObject("SoundButton");
            toggle.addComponent<eng::Image>();
            auto& button = toggle.addComponent<eng::Button>();
            auto& gems = w.createObject("Gems").addComponent<eng::Text>();
            auto& s = w.createObject("Settings").addComponent<SettingsController>();
            s.soundButton = &button;
            // The handler is named by a string, so renaming onSoundButtonClicked breaks the click
            // without a compile error. The toggle test would catch it.
            button.onClick.push_back(eng::OperationCall{&s, "onSoundButtonClicked"});
            s.numberOfGemsText = &gems;
            // Four different paths, so a test can tell from the path alone which state and which
            // press picture was chosen.
            s.soundOnUnPressed.path = "on.png";
            s.soundOnPressed.path = "on_pressed.png";
            s.soundOffUnPressed.path = "off.png";
            s.soundOffPressed.path = "off_pressed.png";
        };
    }
    // Dereferences the lookup directly, so it may only be called after startIn("Settings") has
    // built the controller.
    SettingsController& settings() { return *world.findObjectOfType<SettingsController>(); }
    eng::Button& toggle() { return *settings().soundButton; }
    std::string picture() { return toggle().gameObject().getComponent<eng::Image>()->spriteFile.path; }
};

TEST_F(SettingsTest, ShowsTheStoredStateAndTheGemsOnCreation) {
    tw.store().setString("sound", "Off");
    tw.store().setInt("NumberOfPickUps", 75);
    startIn("Settings");
    EXPECT_EQ(picture(), "off.png");
    EXPECT_EQ(toggle().pressedSprite.path, "off_pressed.png");
    EXPECT_TRUE(toggle().highlightedSprite.path.empty());
    EXPECT_TRUE(toggle().disabledSprite.path.empty());
    EXPECT_EQ(settings().numberOfGemsText->text, "75");
}

TEST_F(SettingsTest, TheToggleFlipsOnAndOffAndLeavesOtherValuesAlone) {
    struct Case {
        const char* stored;
        const char* after;
        const char* picture; // after the click
    };
    // "On" and "Off" swap. A value that is neither, such as "loud", survives the click unchanged
    // and selects no picture.
    const Case cases[] = {{"On", "Off", "off.png"}, {"Off", "On", "on.png"}, {"loud", "loud", ""}, {"", "", ""}};
    for (const Case& c : cases) {
        tw.store().setString("sound", c.stored);
        // Entering the scene again builds a new button, so no picture is left over from the case
        // before.
        startIn("Settings");
        ASSERT_TRUE(toggle().click());
        EXPECT_EQ(tw.store().getString("sound"), c.after) << c.stored;
        EXPECT_EQ(picture(), c.picture) << c.stored;
    }
}

TEST_F(SettingsTest, BackAndStorePage) {
    startIn("Settings");
    settings().onPromotionButtonClicked();
    ASSERT_EQ(urls.urls.size(), 1u);
    EXPECT_TRUE(urls.urls[0].starts_with("market://details?id="));
    // The prefix alone would pass the check above; this one requires an id after it.
    EXPECT_GT(urls.urls[0].size(), std::string("market://details?id=").size());
    settings().onBackButtonClicked();
    // The back button only requests the scene; the change takes effect in this frame.
    world.frame();
    EXPECT_EQ(world.activeSceneName(), "GamePlay");
}

struct LeaderboardTest : HopTest {
    eng::RecordingLeaderboard& service;
    LeaderboardTest() : service(*new eng::RecordingLeaderboard) {
        world.provide<eng::LeaderboardService>(std::unique_ptr<eng::LeaderboardService>(&service));
        scenes.scenes["GamePlay"] = [](eng::World& w) { w.createObject("Board").addComponent<LeaderboardController>(); };
        // These ids are static and outlive the fixture, so each test sets both again. Different
        // values show which of the two was used.
        LeaderboardController::androidLeaderboardId = "board_android";
        LeaderboardController::iOSLeaderboardId = "board_ios";
    }
    LeaderboardController& board() { return *world.findObjectOfType<LeaderboardController>(); }
    /// Delivers the answers, as the program's service pump does each frame; answers that ask
    /// again are answered in the next round.
    void settle() {
        // Loading achievements and then reporting progress takes two rounds, as the second request
        // is made from the first answer. Three leave one to spare.
        for (int i = 0; i < 3; ++i) {
            world.frame();
            service.update(0);
        }
    }
    std::vector<std::string> lines() { return world.log().lines(); }
};

TEST_F(LeaderboardTest, SignsInReportsAndShowsWithTheAndroidId) {
    for (bool ok : {true, false}) {
        service.succeed = ok;
        service.calls.clear();
        world.log().clear();
        startIn("GamePlay");
        settle();
        // Five thousand million doesn't fit in 32 bits, so a narrowing anywhere on the way to the
        // service would show in the recorded call.
        board().reportScore(std::int64_t{5'000'000'000});
        board().showLeaderboard();
        settle();
        // The calls are the same whether the service succeeds or not: a failed sign-in stops
        // neither the report nor the request to show the board. Only the log lines differ.
        EXPECT_EQ(service.calls, (std::vector<std::string>{"authenticate", "reportScore 5000000000 board_android",
                                                           "showLeaderboard board_android"}));
        const std::vector<std::string> want = ok ? std::vector<std::string>{"signed_in", "Reported score successfully"}
                                                 : std::vector<std::string>{"failed", "Failed to report score"};
        EXPECT_EQ(lines(), want);
    }
    EXPECT_EQ(LeaderboardController::iOSLeaderboardId, "board_ios");
}

TEST_F(LeaderboardTest, AchievementsWhenAuthenticationIsProcessed) {
    startIn("GamePlay");
    // Lets the sign-in made on entering the scene finish first, so its answer can't land among the
    // lines of the first case.
    settle();
    struct Case {
        bool authenticated;
        bool answers;
        std::vector<eng::Achievement> achievements;
        std::vector<std::string> lines;
    };
    // The report doesn't depend on the list: Achievement01 is sent with 100 when two achievements
    // arrive and also when loading fails. With answers false the service refuses both requests,
    // which gives two error lines.
    const std::vector<Case> cases = {
        {false, true, {}, {"Failed to authenticate"}},
        {true, true, {{"Achievement01", 0}, {"Other", 50}},
         {"Authenticated, checking achievements", "Got 2 achievements", "Successfully reported achievement progress"}},
        {true, false, {}, {"Authenticated, checking achievements", "Error: no achievements found",
                           "Failed to report achievement"}},
    };
    for (const Case& c : cases) {
        world.log().clear();
        service.calls.clear();
        service.succeed = c.answers;
        service.achievements = c.achievements;
        board().ProcessAuthentication(c.authenticated);
        settle();
        EXPECT_EQ(lines(), c.lines);
        // Without authentication the log is the only thing compared: a single line, with nothing
        // about achievements after it.
        if (c.authenticated) {
            EXPECT_EQ(service.calls, (std::vector<std::string>{"loadAchievements",
                                                               "reportAchievementProgress Achievement01 100"}));
        }
    }
}

} // namespace
