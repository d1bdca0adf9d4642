#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

namespace eng {
namespace {

using test::UiFixture;

// A 400-wide viewport over a 1200-wide strip of cards, scrolling horizontally only.
struct Strip : UiFixture {
    ScrollView* scroll;
    RectTransform* content;
    Strip() : UiFixture(800, 600, {800, 600}) {
        RectTransform& view = rect("Scroll Area", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
        view.gameObject().addComponent<Image>();
        scroll = &view.gameObject().addComponent<ScrollView>();
        scroll->vertical = false;
        content = &rect("Card Holder", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {1200, 0}, &view.gameObject());
        scroll->content = content;
        ui().layout();
    }
    void drag(float fromX, float toX, int steps) {
        frame({InputEvent::pointerDown({fromX, 300})});
        for (int i = 1; i <= steps; ++i)
            frame({InputEvent::pointerMove({fromX + (toX - fromX) * static_cast<float>(i) / steps, 300})});
        frame({InputEvent::pointerUp({toX, 300})});
    }
};

TEST(ScrollView, DragMovesTheContentAndInertiaCarriesOn) {
    Strip s;
    s.drag(500, 300, 10);
    float released = s.content->anchoredPosition.x;
    EXPECT_LT(released, -150);
    EXPECT_LT(s.scroll->velocity().x, -100);
    s.tw.frames(10);
    EXPECT_LT(s.content->anchoredPosition.x, released); // still gliding
    s.tw.frames(300);
    EXPECT_EQ(s.scroll->velocity().x, 0);
    EXPECT_EQ(s.content->anchoredPosition.y, 0); // vertical scrolling is off
}

TEST(ScrollView, PageButtonsMoveByAViewAndStopAtTheEnds) {
    Strip s;
    Button& next = s.rect("Next", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {40, 40}).gameObject().addComponent<Button>();
    next.onClick.push_back({s.scroll, "PageForward"});
    const float expected[] = {-400, -800, -800}; // 1200 wide in a 400 view: the last page stops at -800
    for (float x : expected) {
        ASSERT_TRUE(next.click());
        EXPECT_FLOAT_EQ(s.content->anchoredPosition.x, x);
    }
    s.tw.frames(30);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.x, -800); // nothing to spring back from
    s.scroll->pageBack();
    s.scroll->pageBack();
    s.scroll->pageBack();
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.x, 0);
}

TEST(ScrollView, PulledPastTheStartItSpringsBack) {
    Strip s;
    s.scroll->inertia = false;
    s.drag(300, 500, 10);
    float pulled = s.content->anchoredPosition.x;
    // Elastic: it follows the pointer only part of the way past the edge.
    EXPECT_GT(pulled, 10);
    EXPECT_LT(pulled, 200);
    s.tw.frames(60);
    EXPECT_NEAR(s.content->anchoredPosition.x, 0, 0.5f);
}

TEST(ScrollView, PulledPastTheEndSpringsBackToTheLastCard) {
    Strip s;
    s.content->setAnchoredPosition({-790, 0});
    s.scroll->inertia = false;
    s.drag(500, 300, 10);
    s.tw.frames(60);
    EXPECT_NEAR(s.content->anchoredPosition.x, -800, 0.5f); // 1200 - 400
}

TEST(ScrollView, MouseWheelScrollsASidewaysViewAndElasticEdgesSpringBack) {
    Strip s;
    s.frame({InputEvent::pointerHover({400, 300}), InputEvent::wheel({0, -2})});
    EXPECT_NEAR(s.content->anchoredPosition.x, -80, 1e-3f); // two steps of 40 towards the later cards
    s.frame({InputEvent::wheel({0, 5})});
    EXPECT_GT(s.content->anchoredPosition.x, 0); // past the start for a moment...
    s.tw.frames(60);
    EXPECT_NEAR(s.content->anchoredPosition.x, 0, 0.5f); // ...and back
    s.frame({InputEvent::pointerHover({10, 10}), InputEvent::wheel({0, -2})});
    EXPECT_NEAR(s.content->anchoredPosition.x, 0, 0.5f); // not over the view: nothing moves
}

TEST(ScrollView, ClampedNeverLeavesTheEdgesAndContentIsClipped) {
    Strip s;
    s.scroll->movementType = MovementType::Clamped;
    s.drag(300, 700, 10);
    EXPECT_NEAR(s.content->anchoredPosition.x, 0, 1e-3f);
    s.content->gameObject().addComponent<Image>();
    RenderFrame frame;
    s.ui().build(frame);
    ASSERT_EQ(frame.ui.size(), 2u);
    ASSERT_TRUE(frame.ui[1].clip);
    EXPECT_EQ(*frame.ui[1].clip, s.scroll->viewRect()->screenRect());
}

} // namespace
} // namespace eng

namespace eng {
namespace {

// Content sized by game code after the scene loaded (a panel of one button per item): whatever the
// width, a pull past the end springs back to the last column, and a strip narrower than the view
// back to the start.
TEST(ScrollView, AStripResizedAtRunTimeScrollsToItsNewEnd) {
    struct Case {
        float width, end;
    };
    for (const Case c : {Case{250, 0}, Case{400, 0}, Case{1200, -800}, Case{5030, -4630}}) {
        SCOPED_TRACE(c.width);
        Strip s;
        s.content->setSize({c.width, s.content->rect().height});
        s.ui().layout();
        EXPECT_FLOAT_EQ(s.content->rect().width, c.width);
        EXPECT_FLOAT_EQ(s.content->rect().height, 200);
        s.scroll->inertia = false;
        s.content->setAnchoredPosition({c.end + 10, 0});
        s.drag(500, 300, 10);
        s.tw.frames(60);
        EXPECT_NEAR(s.content->anchoredPosition.x, c.end, 0.5f);
    }
}

} // namespace
} // namespace eng
