#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "UiFixture.h"
#include "platform/services/DesktopRewardedVideo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SponsoredPanel.h"

namespace eng {
namespace {

using test::UiFixture;

// The desktop video through its panel, pumped once a frame as the program's service pump does.
struct Pump final : WorldSystem {
    RewardedVideo* video = nullptr;
    void onInput(World& w) override { video->update(w.time().realTimeAsDouble()); }
};

TEST(SponsoredPanel, CountsDownOverEverythingThenTheRewardIsDue) {
    UiFixture f(1280, 720, {1280, 720});
    Button& below = f.rect("Below", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100})
                        .gameObject()
                        .addComponent<Button>();
    below.gameObject().addComponent<Image>();
    f.input(); // the input system first, as the program installs it
    SponsoredPanel& panel = f.tw->system<SponsoredPanel>();
    DesktopRewardedVideo video(f.tw->log(), 3.0);
    video.setPresenter(&panel);
    f.tw->provide(std::make_unique<Pump>()).video = &video;

    std::optional<VideoResult> result;
    ASSERT_TRUE(video.isReady("rewardedVideo"));
    video.show("rewardedVideo", [&result](VideoResult r) { result = r; });
    EXPECT_FALSE(video.isReady("rewardedVideo")); // one at a time
    f.frame();
    ASSERT_TRUE(panel.showing());
    EXPECT_EQ(panel.secondsLeft(), 3);
    EXPECT_EQ(panel.countdownText(), "Reward in 3 s");
    ASSERT_NE(f.tw->findByName("Sponsored Panel"), nullptr);

    // Modal: the press lands on the panel, not on the button under it.
    f.ui().layout();
    Graphic* hit = f.ui().hitTest({640, 360});
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(&hit->gameObject(), &below.gameObject());

    // And for keys: a game reading Escape under the panel does not see it.
    f.frame({InputEvent::keyDown(Key::Escape)});
    EXPECT_FALSE(f.input().getKeyDown(Key::Escape));
    f.frame({InputEvent::keyUp(Key::Escape)});

    f.tw.simulate(1.5);
    EXPECT_EQ(panel.secondsLeft(), 2);
    EXPECT_FALSE(result);
    f.tw.simulate(1.6);
    f.frame();
    EXPECT_EQ(result, VideoResult::Finished);
    EXPECT_FALSE(panel.showing());
    EXPECT_TRUE(video.isReady("rewardedVideo"));
    f.frame();
    EXPECT_EQ(f.tw->findByName("Sponsored Panel"), nullptr);
    f.ui().layout();
    EXPECT_EQ(&f.ui().hitTest({640, 360})->gameObject(), &below.gameObject());
    f.frame({InputEvent::keyDown(Key::Escape)});
    EXPECT_TRUE(f.input().getKeyDown(Key::Escape));
}

// An upright phone, a strip and a tower: the card and every line of it stay on the screen.
TEST(SponsoredPanel, FitsScreensOfEveryShape) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{1280, 720}, Case{720, 1280}, Case{3840, 400}, Case{400, 1600}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        UiFixture f(c.w, c.h, {1280, 720});
        f.input();
        SponsoredPanel& panel = f.tw->system<SponsoredPanel>();
        panel.show("rewardedVideo", 3.0, nullptr);
        f.frame();
        ASSERT_TRUE(panel.showing());
        f.expectEverythingOnScreen();
    }
}

} // namespace
} // namespace eng
