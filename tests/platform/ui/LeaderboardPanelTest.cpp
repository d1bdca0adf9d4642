#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/services/DesktopLeaderboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LeaderboardPanel.h"

namespace eng {
namespace {

using test::UiFixture;

// Where the panel's CLOSE button is on the screen, as a press would find it.
std::optional<Vec2> closeButtonAt(UiFixture& f) {
    f.ui().layout();
    for (const UiSystem::Element& e : f.ui().elements())
        if (e.graphic->gameObject().name() == "CloseButton")
            return Vec2{e.screen.x + e.screen.width / 2, e.screen.y + e.screen.height / 2};
    return std::nullopt;
}

// The desktop board's table: its best scores over everything, modal, closed by CLOSE or Back.
TEST(LeaderboardPanel, ShowsTheBoardsBestScoresOverEverythingUntilClosed) {
    test::TempFolder data;
    UiFixture f(1280, 720, {1280, 720});
    Button& below = f.rect("Below", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100})
                        .gameObject()
                        .addComponent<Button>();
    below.gameObject().addComponent<Image>();
    int belowClicks = 0;
    below.addListener([&belowClicks] { ++belowClicks; });
    f.input(); // the input system first, as the program installs it
    LeaderboardPanel& panel = f.tw->system<LeaderboardPanel>();
    Log log;
    DesktopLeaderboard board(data.path(), {}, log);
    board.setPresenter(&panel);
    for (const std::int64_t score : {40, 1200, 7, 1200, 300, 1, 2, 3, 4, 5, 6, 8})
        board.reportScore(score, "board", [](bool) {});

    board.showLeaderboard("board");
    ASSERT_TRUE(panel.showing());
    const std::vector<std::string> lines = panel.lines();
    ASSERT_EQ(lines.size(), LeaderboardPanel::kRows); // twelve scores, the best ten shown
    EXPECT_EQ(lines[0].rfind("1.  1200", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("2.  1200", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("3.  300", 0), 0u) << lines[2];
    EXPECT_EQ(lines[9].rfind("10.  3", 0), 0u) << lines[9];
    f.frame();

    // Modal: the press lands on the table, and a key does not reach the game under it.
    f.ui().layout();
    Graphic* hit = f.ui().hitTest({640, 360});
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(&hit->gameObject(), &below.gameObject());
    f.frame({InputEvent::keyDown(Key::Space)});
    EXPECT_FALSE(f.input().getKeyDown(Key::Space));
    f.frame({InputEvent::keyUp(Key::Space)});
    EXPECT_TRUE(panel.showing());

    // Escape closes it, and the game does not see that Escape either.
    f.frame({InputEvent::keyDown(Key::Escape)});
    EXPECT_FALSE(panel.showing());
    EXPECT_FALSE(f.input().getKeyDown(Key::Escape));
    f.frame({InputEvent::keyUp(Key::Escape)});
    EXPECT_EQ(f.tw->findByName("Leaderboard Panel"), nullptr);

    // Empty, it says so, and its CLOSE button closes it.
    board.showLeaderboard("none yet");
    ASSERT_TRUE(panel.showing());
    EXPECT_TRUE(panel.lines().empty());
    EXPECT_NE(f.tw->findByName("None"), nullptr);
    f.frame();
    const std::optional<Vec2> at = closeButtonAt(f);
    ASSERT_TRUE(at);
    f.frame({InputEvent::pointerDown(*at)});
    f.frame({InputEvent::pointerUp(*at)});
    EXPECT_FALSE(panel.showing());
    EXPECT_EQ(belowClicks, 0);
}

// An upright phone, a strip and a tower: the full table stays on the screen.
TEST(LeaderboardPanel, FitsScreensOfEveryShape) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{1280, 720}, Case{720, 1280}, Case{3840, 400}, Case{400, 1600}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        UiFixture f(c.w, c.h, {1280, 720});
        f.input();
        LeaderboardPanel& panel = f.tw->system<LeaderboardPanel>();
        std::vector<LeaderboardPresenter::Entry> entries;
        for (int i = 0; i < 10; ++i)
            entries.push_back({2000000000 - i, 1766534400});
        panel.show(entries);
        f.frame();
        f.expectEverythingOnScreen();
    }
}

} // namespace
} // namespace eng
