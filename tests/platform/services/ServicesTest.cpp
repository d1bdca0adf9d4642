/*
 * Tests the desktop and headless variants of the rewarded video, leaderboard, notification, share
 * and URL services. Requests that take a callback are answered from a later update(), never inside
 * the call, so tests check that nothing has arrived before they pump the service. Time comes from
 * the argument of update() or from a FakeClock, so no test really waits. The log is part of the
 * checked behaviour: headless services describe there what they were asked to do, and desktop ones
 * report what they could not do.
 */
#include "platform/core/FakeClock.h"
#include "platform/core/Log.h"
#include "platform/services/DesktopLeaderboard.h"
#include "platform/services/DesktopNotificationScheduler.h"
#include "platform/services/DesktopRewardedVideo.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/DesktopUrlOpener.h"
#include "platform/services/HeadlessLeaderboard.h"
#include "platform/services/HeadlessNotificationScheduler.h"
#include "platform/services/HeadlessRewardedVideo.h"
#include "platform/services/HeadlessShareSheet.h"
#include "platform/services/HeadlessUrlOpener.h"
#include "platform/store/KeyValueStore.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace eng;

struct QuietLog : Log {
    // Quiet only concerns output: lines are still collected, and the tests read them through
    // contains() and lines().
    QuietLog() { setQuiet(true); }
};

TEST(DesktopRewardedVideo, WithoutAPanelFinishesAfterTheCountdownInGameTime) {
    QuietLog log;
    DesktopRewardedVideo video(log, 5.0);
    // show() takes no time, so the latest update sets the start of the countdown: 10 + 5 = 15,
    // which is why 14.9 must stay silent.
    video.update(10.0);
    ASSERT_TRUE(video.isReady("rewardedVideo"));
    std::vector<VideoResult> results;
    video.show("rewardedVideo", [&](VideoResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty()) << "answered inside show";
    // One video at a time: the placement is not ready again until the result has been delivered.
    EXPECT_FALSE(video.isReady("rewardedVideo"));
    video.update(14.9);
    EXPECT_TRUE(results.empty());
    video.update(15.0); // countdown over: answered through the queue, one frame later
    video.update(15.02);
    EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Finished});
    EXPECT_TRUE(video.isReady("rewardedVideo"));
    EXPECT_TRUE(log.contains("Sponsored panel for \"rewardedVideo\" (no panel to show yet): 5 s"));
}

TEST(DesktopRewardedVideo, APresenterThatAnswersAtOnceIsStillHeardInALaterFrame) {
    // Calls done inside show(), the earliest moment possible, to prove that the service itself
    // defers the answer and does not rely on a slow presenter.
    struct Instant : SponsoredPanelPresenter {
        double seconds = 0;
        void show(std::string_view, double s, RewardedVideo::Done done) override {
            seconds = s;
            done(VideoResult::Skipped);
        }
    } panel;
    QuietLog log;
    DesktopRewardedVideo video(log, 3.0);
    video.setPresenter(&panel);
    int calls = 0;
    VideoResult last = VideoResult::Failed;
    video.show("rewardedVideo", [&](VideoResult r) {
        ++calls;
        last = r;
    });
    EXPECT_EQ(calls, 0);
    // The presenter gets the countdown length given to the constructor.
    EXPECT_EQ(panel.seconds, 3.0);
    video.update(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, VideoResult::Skipped);
    // With a presenter set, the line about having no panel to show is not written.
    EXPECT_TRUE(log.lines().empty());
}

TEST(HeadlessRewardedVideo, ModesFromTheCommandLine) {
    struct Case {
        const char* mode;
        // Expected results of successive isReady() calls. In "alternate" these flip, starting with
        // true, so the fourth is false.
        std::vector<bool> answers;
        VideoResult afterLastAnswer;
    } cases[] = {
        {"ready", {true, true, true}, VideoResult::Finished},
        {"never", {false, false, false}, VideoResult::Failed},
        {"alternate", {true, false, true, false}, VideoResult::Failed},
    };
    for (const auto& c : cases) {
        QuietLog log;
        auto mode = HeadlessRewardedVideo::parseMode(c.mode);
        ASSERT_TRUE(mode) << c.mode;
        HeadlessRewardedVideo video(*mode, log);
        std::vector<bool> answers;
        // Asking changes the state in "alternate" mode, so the number of calls decides what show()
        // does next: after four the last answer was false and the video fails.
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            answers.push_back(video.isReady("rewardedVideo"));
        EXPECT_EQ(answers, c.answers) << c.mode;
        std::optional<VideoResult> result;
        video.show("rewardedVideo", [&](VideoResult r) { result = r; });
        EXPECT_FALSE(result);
        video.update(0);
        EXPECT_EQ(result, c.afterLastAnswer) << c.mode;
    }
    // An unknown mode gives no value rather than falling back to a default one.
    EXPECT_FALSE(HeadlessRewardedVideo::parseMode("sometimes"));
}

TEST(DesktopLeaderboard, KeepsScoresAndAchievementsInTheStoresDatabaseAcrossRestarts) {
    eng::test::TempFolder folder;
    QuietLog log;
    // Uses the same folder as the leaderboard and stays open beside it, so the test also covers
    // both working on one database.
    KeyValueStore store(folder.path(), log);
    store.setInt("Best Score", 12);
    std::vector<std::string> answers;
    // Builds a callback that adds its name and outcome to answers. The name is captured by value
    // because the callback runs after note() has returned.
    auto note = [&](std::string what) { return [&answers, what](bool ok) { answers.push_back(what + (ok ? " ok" : " fail")); }; };
    {
        // The inner scope destroys this board before the second one opens, so what `again` returns
        // must come from the folder and not from memory.
        DesktopLeaderboard board(folder.path(), {"Achievement01"}, log);
        board.authenticate(note("auth"));
        board.reportScore(12, "board_a", note("score"));
        board.reportScore(40, "board_a", note("score"));
        board.reportScore(7, "board_b", note("score"));
        // An empty board name, like the unknown achievement below, is still answered, but with
        // false.
        board.reportScore(1, "", note("empty board"));
        board.reportAchievementProgress("Achievement01", 100.0, note("progress"));
        board.reportAchievementProgress("Nope", 100.0, note("unknown"));
        EXPECT_TRUE(answers.empty()) << "answers must wait for a later frame";
        board.update(0);
        // One update delivers all the queued answers, in the order of the calls.
        EXPECT_EQ(answers, (std::vector<std::string>{"auth ok", "score ok", "score ok", "score ok", "empty board fail",
                                                     "progress ok", "unknown fail"}));
    }
    DesktopLeaderboard again(folder.path(), {"Achievement01"}, log);
    const auto top = again.topScores("board_a", 10);
    // Both scores for board_a are kept, not just the best, and come back highest first. The 7 went
    // to board_b and must not show up here.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].score, 40);
    EXPECT_EQ(top[1].score, 12);
    // An empty callback is allowed. The lower value is ignored, so 100 is loaded below.
    again.reportAchievementProgress("Achievement01", 20.0, {}); // progress never goes back
    std::vector<Achievement> loaded;
    again.loadAchievements([&](std::vector<Achievement> list) { loaded = std::move(list); });
    again.update(0);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].id, "Achievement01");
    EXPECT_EQ(loaded[0].percent, 100.0);
    EXPECT_EQ(store.getInt("Best Score"), 12);
    // Leaderboard data must not appear among the player's keys although both share the database.
    EXPECT_EQ(store.keys(), std::vector<std::string>{"Best Score"});
    // The streamed message is only evaluated when the check fails, that is when there is a line,
    // so front() is never called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(HeadlessLeaderboard, FailModeFailsEverythingAndLoadsNoAchievements) {
    QuietLog log;
    HeadlessLeaderboard board(*HeadlessLeaderboard::parseMode("fail"), {"Achievement01"}, log);
    // Both variables start at values the fail mode cannot produce, so the checks also prove that
    // the callbacks ran.
    bool authenticated = true;
    std::size_t count = 99;
    board.authenticate([&](bool ok) { authenticated = ok; });
    board.loadAchievements([&](std::vector<Achievement> list) { count = list.size(); });
    board.update(0);
    EXPECT_FALSE(authenticated);
    EXPECT_EQ(count, 0u);
}

TEST(DesktopNotificationScheduler, KeepsEveryParameterAndShowsWhenDueAlsoAfterARestart) {
    eng::test::TempFolder folder;
    QuietLog log;
    FakeClock clock(1'700'000'000);
    LocalNotification gift;
    gift.identifier = 123456;
    gift.delaySeconds = 5400;
    gift.title = "Free Gift System";
    gift.message = "Tap to claim your free gift!";
    gift.ticker = "Claim your free gift!";
    gift.sound = gift.vibration = gift.light = true;
    gift.smallIcon = "bell";
    gift.smallIconColor = Rgba(0, 0, 0.7f, 1);
    gift.largeIcon = "app_icon";
    {
        // Ends with its scope, so the second scheduler can only know the two notifications from
        // the folder.
        DesktopNotificationScheduler scheduler(folder.path(), clock, log, false);
        scheduler.schedule(gift);
        // Differs from gift in identifier, delay and sound, which shows that entries keep their
        // own values and come out by due time: this one was scheduled second but is shown first.
        LocalNotification other = gift;
        other.identifier = 7;
        other.delaySeconds = 60;
        other.sound = false;
        scheduler.schedule(other);
        ASSERT_EQ(scheduler.pending().size(), 2u);
    }
    DesktopNotificationScheduler scheduler(folder.path(), clock, log, false);
    std::vector<LocalNotification> shown;
    scheduler.setHandler([&](const LocalNotification& n) { shown.push_back(n); });
    scheduler.update(0);
    EXPECT_TRUE(shown.empty());
    // The clock decides what is due, not the argument of update(), which only goes from 0 to 4 in
    // this test.
    clock.advance(60);
    scheduler.update(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].identifier, 7);
    EXPECT_FALSE(shown[0].sound);
    // 60 + 5339 = 5399 s since scheduling, one second short of 5400. The next second reaches the
    // due time exactly, and that is enough to show it.
    clock.advance(5400 - 61);
    scheduler.update(2);
    EXPECT_EQ(shown.size(), 1u);
    clock.advance(1);
    scheduler.update(3);
    ASSERT_EQ(shown.size(), 2u);
    const LocalNotification& n = shown[1];
    EXPECT_EQ(n.identifier, gift.identifier);
    EXPECT_EQ(n.title, gift.title);
    EXPECT_EQ(n.message, gift.message);
    EXPECT_EQ(n.ticker, gift.ticker);
    EXPECT_TRUE(n.sound && n.vibration && n.light);
    EXPECT_EQ(n.smallIcon, "bell");
    // The tolerance leaves room for rounding to 8 bits: 0.7 * 255 = 178.5, and both 178/255 and
    // 179/255 lie within 1/255 of 0.7.
    EXPECT_NEAR(n.smallIconColor.b, 0.7f, 1.0f / 255);
    EXPECT_EQ(n.smallIconColor.a, 1.0f);
    EXPECT_EQ(n.largeIcon, "app_icon");
    EXPECT_TRUE(scheduler.pending().empty());
    clock.advance(100000);
    scheduler.update(4);
    EXPECT_EQ(shown.size(), 2u) << "a notification shows once";
}

TEST(DesktopUrlOpener, OpensWebLinksAndLogsSchemesTheDesktopCannotOpen) {
    QuietLog log;
    std::vector<std::string> opened;
    // Records the link instead of starting a browser; returning true stands for a successful
    // launch.
    DesktopUrlOpener opener([&](const std::string& url) { opened.push_back(url); return true; }, log);
    const struct {
        const char* url;
        // Expected result of open(). The scheme is matched regardless of case, and text without a
        // scheme is refused like an unsupported one.
        bool opens;
    } cases[] = {{"https://example.org/game", true}, {"HTTP://example.org", true}, {"mailto:a@b.c", true},
                 {"market://details?id=org.example.game", false}, {"no scheme at all", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(opener.open(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_NE(log.lines()[0].find("market://details?id=org.example.game"), std::string::npos);
}

TEST(DesktopShareSheet, CopiesTheTextAndRevealsTheImage) {
    eng::test::TempFolder folder;
    QuietLog log;
    std::string clipboard;
    std::filesystem::path revealed;
    DesktopShareSheet sheet([&](const std::string& t) { clipboard = t; return true; },
                            [&](const std::filesystem::path& p) { revealed = p; return true; }, log);
    const auto image = folder.path() / "screenshot.png";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // share() looks for it.
    std::ofstream(image) << "png";
    sheet.share("I scored 42!", image);
    EXPECT_EQ(clipboard, "I scored 42!");
    EXPECT_EQ(revealed, image);
    EXPECT_TRUE(log.lines().empty());
    // A missing image does not stop the text from being copied; it only adds one line to the log.
    sheet.share("again", folder.path() / "missing.png");
    EXPECT_EQ(clipboard, "again");
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace

TEST(HeadlessServices, SayWhatTheyDo) {
    QuietLog log;
    FakeClock clock(1'700'000'000);
    HeadlessNotificationScheduler notes(clock, log);
    LocalNotification gift;
    gift.identifier = 77;
    gift.delaySeconds = 5400;
    gift.title = "Free Gift System";
    gift.message = "Tap to claim your free gift!";
    notes.schedule(gift);
    EXPECT_TRUE(log.contains("Notification scheduled: Free Gift System: Tap to claim your free gift! in 5400 s (id 77)"));
    // The clock has not moved since scheduling, so the notification must not be due yet.
    notes.update(0);
    EXPECT_FALSE(log.contains("Notification due: Free Gift System: Tap to claim your free gift!"));
    clock.advance(5400);
    notes.update(0);
    EXPECT_TRUE(log.contains("Notification due: Free Gift System: Tap to claim your free gift!"));

    HeadlessShareSheet share(log);
    share.share("I scored 12 in Blitzorb", "/data/screenshot.png");
    EXPECT_TRUE(log.contains("Share: \"I scored 12 in Blitzorb\" with /data/screenshot.png"));
    ASSERT_EQ(share.shared().size(), 1u);
    HeadlessUrlOpener urls(log);
    // Accepted here, although the desktop opener refuses this scheme: the headless one logs the
    // link and reports success.
    EXPECT_TRUE(urls.open("market://details?id=blitzorb"));
    EXPECT_TRUE(log.contains("Open URL: market://details?id=blitzorb"));

    for (bool ok : {true, false}) {
        // The comparison below covers the whole log, so lines from the earlier services and the
        // previous round must go.
        log.clear();
        HeadlessLeaderboard board(ok, {"Achievement01"}, log);
        // Empty callbacks are accepted. update() is never called in this loop, so the lines
        // compared below are written by the requests themselves, not when answers are delivered.
        board.authenticate({});
        board.loadAchievements({});
        board.reportAchievementProgress("Achievement01", 100.0, {});
        board.reportScore(42, "board_a", {});
        board.showLeaderboard("board_a");
        const std::string answers = ok ? "ok" : "fail";
        // The mode changes only the first two lines: the announced answer and the number of
        // achievements, 1 or 0. Progress and score are logged alike in both modes.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"Leaderboard: authenticate (answers " + answers + ")",
                                                         std::string("Leaderboard: load achievements (") + (ok ? "1" : "0") + ")",
                                                         "Leaderboard: achievement Achievement01 progress 100",
                                                         "Leaderboard: score 42 to board_a", "Leaderboard: show board_a"}));
    }
}
