/*
 * Runs the free-gift panel in a headless world and checks what it shows and stores as the wait
 * runs down, a gift is collected, a prize is presented or a collection is refused. A test writes
 * an earlier collection to the store if it needs one, opens the scene, calls the panel's
 * operations by name, then lets frames or clock time pass. Frames and clock are separate:
 * simulating frames drives routines and repeating calls, while the wait follows a clock the tests
 * move by hand. The store and the wait must be set before open(), because the panel takes them up
 * as its scene comes to life.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HopFixture.h"
#include "hop/FreeGiftController.h"
#include "hop/UIController.h"
#include "platform/services/RecordingNotificationScheduler.h"
#include "platform/store/KeyValueStore.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using hop_test::HopTest;

namespace {

// Store keys the tests read and write directly: a flag that is 1 after a collection, the stamp of
// that collection as a string, and the gem total.
constexpr const char* kPicked = "FreeGiftsPicked";
constexpr const char* kStamp = "FreeGiftTimeStamp";
constexpr const char* kGems = "NumberOfPickUps";

/// The panel in the "Settings" scene: gem text, the two buttons (the count-down's text a child),
/// present and explosion templates, the prize panel.
struct GiftPanelTest : HopTest {
    // The wait given to the panel, 120 hours or five days by default. The scene builder copies
    // these values during the load, so a test that wants another wait must set them before open().
    int hours = 120, minutes = 0, seconds = 0;

    GiftPanelTest() {
        world.provide<eng::NotificationScheduler>(std::make_unique<eng::RecordingNotificationScheduler>());
        // A fixed starting instant. Simulated frames do not move this clock, so remaining times
        // can be compared exactly and change just when a test advances it.
        tw.clock().set(1'700'000'000);
        scenes.scenes["Settings"] = [this](eng::World& w) {
            auto& gems = w.createObject("Gems").addComponent<eng::Text>();
            auto& gift = w.createObject("FreeGift").addComponent<eng::Button>();
            eng::GameObject& countdown = w.createObject("Countdown");
            auto& countdownButton = countdown.addComponent<eng::Button>();
            eng::GameObject& label = w.createObject("Label");
            label.addComponent<eng::Text>();
            label.transform().setParent(&countdown.transform(), false);
            eng::GameObject& present = w.createTemplateObject("Present");
            // A rotation other than the identity, so the collection test can tell that the present
            // on show keeps its template's 30 degrees.
            present.transform().setRotation(eng::Rotation::euler(0, 30, 0));
            eng::GameObject& explosion = w.createTemplateObject("PresentExplosion");
            eng::GameObject& prize = w.createObject("Prize");
            prize.setActive(false);
            auto& newGems = w.createObject("NewGems").addComponent<eng::Text>();
            newGems.gameObject().transform().setParent(&prize.transform(), false);

            auto& panel = w.createObject("GiftPanel").addComponent<UIController>();
            panel.hours = hours;
            panel.minutes = minutes;
            panel.seconds = seconds;
            panel.numberOfGoldCubesText = &gems;
            panel.freeGiftButton = &gift;
            panel.remainingTimeUIText = &countdownButton;
            panel.presentCube = {"Prefabs/Present", &present};
            panel.presentExplosion = {"Prefabs/PresentExplosion", &explosion};
            panel.prizeMenu = &prize;
            panel.newGemsText = &newGems;
        };
    }
    /// The first frame starts the count-down's repeating call; its first run is the next frame.
    void open() {
        startIn("Settings");
        world.frame();
        world.frame();
    }
    UIController& panel() { return *world.findObjectOfType<UIController>(); }
    std::string countdown() { return panel().remainingText()->text; }
    bool giftShown() { return panel().freeGiftButton->gameObject().activeSelf(); }
    bool countdownShown() { return panel().remainingTimeUIText->gameObject().activeSelf(); }
    bool prizeShown() { return panel().prizeMenu->activeSelf(); }
    // Counts scene objects with exactly this name. Templates must not be among them: the
    // collection test expects no "Present" while the template of that name still exists.
    int count(const std::string& name) {
        int n = 0;
        for (eng::GameObject* o : world.sceneObjects())
            n += o->name() == name;
        return n;
    }
    /// A gift collected `ago` seconds before now.
    void collectedAgo(std::int64_t ago) {
        // Flag and stamp are written together, as a collection leaves them. The stamp lies `ago`
        // seconds' worth of ticks behind now(), so the result does not depend on where earlier
        // steps left the clock.
        tw.store().setInt(kPicked, 1);
        tw.store().setString(kStamp, FreeGiftController::stampOf(FreeGiftController::now() - ago * eng::Clock::kTicksPerSecond));
    }
};

TEST_F(GiftPanelTest, CountsDownWithTwoDigitHours) {
    struct Case {
        std::int64_t left;
        const char* text;
    };
    // The day count and its dot appear from one full day up: 86401 seconds give "1.00:00:01",
    // while 43230 seconds give "12:00:30". Hours keep their leading zero in both forms.
    const Case cases[] = {{3 * 86400 + 4 * 3600 + 5 * 60 + 6, "3.04:05:06"}, {4 * 3600 + 5 * 60 + 6, "04:05:06"},
                          {12 * 3600 + 30, "12:00:30"},                    {9 * 3600 + 5 * 60 + 3, "09:05:03"},
                          {86400 + 1, "1.00:00:01"}};
    for (const Case& c : cases) {
        // Turns time left into time passed: 4:05:06 left is 14706 seconds, so the gift was
        // collected 432000 - 14706 = 417294 seconds ago. Each case loads the scene again, and the
        // new panel reads the new stamp.
        collectedAgo(120 * 3600 - c.left);
        open();
        EXPECT_FALSE(giftShown());
        EXPECT_TRUE(countdownShown());
        EXPECT_EQ(countdown(), c.text);
        // Refreshed every second.
        tw.simulate(1.0);
        // The text can change just after this step. The next simulated second then gives the
        // repeating call time to run and pick up the new remainder.
        tw.clock().advance(1);
        tw.simulate(1.0);
        EXPECT_NE(countdown(), c.text);
    }
}

TEST_F(GiftPanelTest, TheGiftButtonComesBackWhenTheWaitIsOver) {
    collectedAgo(120 * 3600 - 2);
    open();
    EXPECT_TRUE(countdownShown());
    // Brings the remaining time to exactly zero, which already counts as over. The 1.1 seconds of
    // frames that follow outlast one period of the repeating call, which has to notice it.
    tw.clock().advance(2);
    tw.simulate(1.1);
    EXPECT_TRUE(giftShown());
    EXPECT_FALSE(countdownShown());
}

TEST_F(GiftPanelTest, ACollectionPaysOnePrizeStoredAtOnceAndPresentsIt) {
    tw.store().setInt(kGems, 5);
    open();
    ASSERT_TRUE(giftShown());
    EXPECT_EQ(panel().numberOfGoldCubesText->text, "5");
    ASSERT_TRUE(panel().callOperation("onFreeGiftButtonClicked"));
    // The prize is random, so it is worked out from the store: a total of 75 after starting with 5
    // means 70 was paid. Later checks compare the texts with this amount.
    const int paid = tw.store().getInt(kGems) - 5;
    // Stored with the collection, before anything is shown.
    EXPECT_EQ(paid % 10, 0);
    EXPECT_GE(paid, 30);
    EXPECT_LE(paid, 100);
    EXPECT_EQ(tw.store().getInt(kPicked), 1);
    EXPECT_EQ(FreeGiftController::instantOf(tw.store().getString(kStamp)), FreeGiftController::now());
    EXPECT_FALSE(giftShown());
    EXPECT_FALSE(countdownShown());
    EXPECT_FALSE(prizeShown());
    EXPECT_FALSE(panel().isInvoking(UIController::kCountdownCall));
    eng::GameObject* present = world.findByName("Present");
    ASSERT_TRUE(present);
    // The present is placed at a fixed spot, but its rotation comes from the template. The angle
    // between the rotations is compared, so rounding does not matter.
    EXPECT_EQ(present->transform().position(), (eng::Vec3{0, 0, 15}));
    EXPECT_LT(eng::Rotation::angle(present->transform().rotation(), eng::Rotation::euler(0, 30, 0)), 0.01f);
    EXPECT_EQ(panel().numberOfGoldCubesText->text, "5"); // the count changes with the explosion

    // Just past the two seconds the present is shown, when the explosion and the prize panel
    // replace it. The 1.05 seconds further down outlast the explosion in the same way.
    tw.simulate(2.05);
    EXPECT_EQ(count("Present"), 0);
    EXPECT_EQ(count("PresentExplosion"), 1);
    EXPECT_TRUE(prizeShown());
    EXPECT_EQ(panel().newGemsText->text, "+" + std::to_string(paid));
    EXPECT_EQ(panel().numberOfGoldCubesText->text, std::to_string(5 + paid));
    tw.simulate(1.05);
    EXPECT_EQ(count("PresentExplosion"), 0);
    EXPECT_EQ(tw.store().getInt(kGems), 5 + paid) << "paid once";

    ASSERT_TRUE(panel().callOperation("onPrizeDoneButtonClicked"));
    EXPECT_FALSE(prizeShown());
    EXPECT_TRUE(countdownShown());
    EXPECT_FALSE(giftShown());
    tw.simulate(0.1);
    EXPECT_EQ(countdown(), "5.00:00:00") << "a new wait from the collection (the clock stood still)";
    EXPECT_EQ(tw.store().getInt(kGems), 5 + paid);
}

TEST_F(GiftPanelTest, LeavingDuringThePresentKeepsThePrize) {
    open();
    ASSERT_TRUE(panel().callOperation("onFreeGiftButtonClicked"));
    const int gems = tw.store().getInt(kGems);
    EXPECT_GE(gems, 30);
    startIn("GamePlay");
    // Longer than the present would have been shown, so a second payment made by a leftover
    // routine would turn up in the total.
    tw.simulate(3);
    EXPECT_EQ(tw.store().getInt(kGems), gems);
}

TEST_F(GiftPanelTest, EveryPrizeIsATenBetweenThirtyAndAHundred) {
    hours = 0; // ready again at once
    open();
    std::set<int> seen;
    // With eight equally likely prizes, 200 draws miss one of them about twice in a hundred
    // billion runs, so the whole set can be expected.
    for (int i = 0; i < 200; ++i) {
        const int before = tw.store().getInt(kGems);
        // One tick is enough to make this collection later than the last one; in the same tick it
        // would be refused.
        tw.clock().advanceTicks(1);
        ASSERT_TRUE(panel().callOperation("onFreeGiftButtonClicked"));
        seen.insert(tw.store().getInt(kGems) - before);
    }
    EXPECT_EQ(seen, (std::set<int>{30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(GiftPanelTest, AClockAtTheLastCollectionIsRefusedWithAMessageForTenSeconds) {
    hours = 0;
    open();
    ASSERT_TRUE(panel().callOperation("onFreeGiftButtonClicked"));
    // Lets the present and the explosion finish, so the prize panel is up and can be closed.
    tw.simulate(3.5);
    ASSERT_TRUE(panel().callOperation("onPrizeDoneButtonClicked"));
    world.frame();
    ASSERT_TRUE(giftShown()); // a wait of zero: ready again, but in the same clock tick
    const int gems = tw.store().getInt(kGems);
    const std::string stamp = tw.store().getString(kStamp);

    // The clock has not moved since the first collection, so this one is refused. Gems, flag and
    // stamp must all stay as they were, and the message takes the count-down's place.
    ASSERT_TRUE(panel().callOperation("onFreeGiftButtonClicked"));
    EXPECT_EQ(tw.store().getInt(kGems), gems);
    EXPECT_EQ(tw.store().getInt(kPicked), 1);
    EXPECT_EQ(tw.store().getString(kStamp), stamp);
    EXPECT_FALSE(giftShown());
    EXPECT_TRUE(countdownShown());
    EXPECT_EQ(countdown(), UIController::kWrongDateMessage);
    EXPECT_FALSE(prizeShown());
    tw.simulate(9.9);
    EXPECT_EQ(countdown(), UIController::kWrongDateMessage);
    // Together with the 9.9 seconds before, this crosses the ten-second mark. The wait is zero, so
    // the gift button returns and no repeating call is needed.
    tw.simulate(0.2);
    EXPECT_TRUE(giftShown());
    EXPECT_FALSE(countdownShown());
    EXPECT_EQ(countdown(), "");
    EXPECT_FALSE(panel().isInvoking(UIController::kCountdownCall));
}

TEST_F(GiftPanelTest, APulseNeedsAFocusedControlAndEndsAtScaleOne) {
    // A recent collection keeps the count-down visible, which gives the test a control to focus.
    collectedAgo(10);
    open();
    // Nothing has the focus: nothing to pulse, nothing breaks.
    ASSERT_EQ(world.system<eng::UiSystem>().focusedObject(), nullptr);
    ASSERT_TRUE(panel().callOperation("animateTouchedButton"));
    tw.simulate(0.2);
    for (eng::GameObject* o : world.sceneObjects())
        EXPECT_EQ(o->transform().localScale(), (eng::Vec3{1, 1, 1})) << o->name();

    eng::Button& touched = *panel().remainingTimeUIText;
    world.system<eng::UiSystem>().setFocused(&touched);
    ASSERT_TRUE(panel().callOperation("animateTouchedButton"));
    // The first step is applied within the call, before a frame has run. The scale's z becomes 0
    // here and stays so at the end.
    EXPECT_EQ(touched.transform().localScale(), (eng::Vec3{1.1f, 1.1f, 0}));
    std::vector<float> steps;
    for (int i = 0; i < 12; ++i) {
        world.frame();
        const float s = touched.transform().localScale().x;
        // Records a scale when it differs from the last one, so a step held for several frames
        // appears once and the list shows the order of steps, not their length.
        if (steps.empty() || steps.back() != s)
            steps.push_back(s);
    }
    EXPECT_EQ(touched.transform().localScale(), (eng::Vec3{1, 1, 0}));
    EXPECT_EQ(steps, (std::vector<float>{1.1f, 1.2f, 1.1f, 1.0f}));
}

} // namespace
