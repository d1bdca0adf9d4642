/*
 * Compares the rectangles that UI layout produces with numbers worked out by hand, covering
 * anchors and pivots, canvas scaling, nested and moved rectangles, changes between layouts, and a
 * horizontal row. Each case builds its own fixture, sets fields on a few rectangles, calls
 * layout() and then reads the rectangles back. Coordinates start at the lower-left corner with y
 * upwards, first in canvas units and then, multiplied by the canvas scale, in screen pixels.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"

namespace eng {
namespace {

using test::UiFixture;

// The size is added to the span between the anchors. Where the anchors coincide it is the plain
// size; where they differ a negative size is a margin, as in "bottom bar", where a span of 1920
// and a size of -100 give a width of 1820.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    ViewRect expected; // relative to the canvas's lower-left corner, canvas units
};

// The reference resolution equals the screen size, which keeps the canvas scale at 1. A new
// fixture per case keeps one rectangle from affecting the next, and the case name and screen size
// in the message tell which row failed.
void checkLayouts(int w, int h, const std::vector<LayoutCase>& cases) {
    for (const LayoutCase& c : cases) {
        UiFixture f(w, h, {static_cast<float>(w), static_cast<float>(h)});
        RectTransform& rt = f.rect(c.what, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        f.ui().layout();
        ViewRect r = rt.rectInParent();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.what << " " << w << "x" << h;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what << " " << w << "x" << h;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.what << " " << w << "x" << h;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.what << " " << w << "x" << h;
        // At scale 1 the screen rectangle is the same numbers in pixels.
        EXPECT_NEAR(rt.screenRect().x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(rt.screenRect().y, c.expected.y, 1e-3f) << c.what;
    }
}

TEST(RectTransform, AnchorsAndPivotsAt16By9) {
    // The pivot is the point of the rectangle that pos places relative to the anchors. For "right
    // edge, pivot right" the anchor is at x 1920, pos moves the pivot to 1890, and a pivot of 1
    // with width 100 puts the left edge at 1790. Vertically, 540 + 50 less half the height gives
    // 540.
    checkLayouts(1920, 1080, {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {300, 80}, {10, 990, 300, 80}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-100, 120}, {50, 20, 1820, 120}},
        {"right edge, pivot right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 50}, {100, 100}, {1790, 540, 100, 100}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 960, 1080}},
    });
}

TEST(RectTransform, AnchorsAndPivotsAt9By16) {
    // The anchor 0.6667 is rounded, so "top third" starts at 0.6667 * 1920 = 1280.064 and not at
    // 1280; the tolerance of 0.001 would reject the round number.
    checkLayouts(1080, 1920, {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {300, 80}, {10, 1830, 300, 80}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-100, 120}, {50, 20, 980, 120}},
        {"top third", {0, 0.6667f}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 1280.064f, 1080, 639.936f}},
    });
}

TEST(Canvas, ScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        int w, h;
        float match, scale;
        Vec2 minimum;
    };
    // At 1600x600 on 800x600 the width ratio is 2 and the height ratio 1. Match 0 takes the first,
    // 1 the second, and 0.5 their geometric mean, about 1.414. That mean would leave the short
    // side only 600 / 1.414, about 424 units, which is why a minimum of 500 lowers the scale to
    // 1.2.
    const Case cases[] = {{1600, 1200, 0, 2, {}},
                          {1600, 600, 0, 2, {}},
                          {1600, 600, 1, 1, {}},
                          {1600, 600, 0.5f, std::sqrt(2.0f), {}},
                          // A strip: the short side keeps 500 units, so the scale is 600 / 500.
                          {1600, 600, 0.5f, 1.2f, {500, 500}},
                          {600, 1600, 0.5f, 1.2f, {500, 500}},
                          // Room enough on both sides: the minimum changes nothing.
                          {1600, 1200, 0.5f, 2, {500, 500}}};
    for (const Case& c : cases) {
        UiFixture f(c.w, c.h, {800, 600});
        f.canvas->matchWidthOrHeight = c.match;
        f.canvas->minimumSize = c.minimum;
        EXPECT_NEAR(f.canvas->scaleFactor(c.w, c.h), c.scale, 1e-5f);
        RectTransform& rt = f.rect("box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50});
        f.ui().layout();
        EXPECT_NEAR(rt.screenRect().width, 100 * c.scale, 1e-3f);
        // The box's centre is 10 units right of the screen's centre and its half width is 50, so
        // its left edge is 40 units left of the centre: at 1600 wide and scale 2, pixel 720.
        EXPECT_NEAR(rt.screenRect().x, c.w / 2.0f + (10 - 50) * c.scale, 1e-3f);
    }
}

TEST(RectTransform, NestedRectsAndTheTransformStayInStep) {
    UiFixture f(800, 600, {800, 600});
    RectTransform& panel = f.rect("panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 300});
    // Anchor and pivot are both the upper-right corner, so the child's right and top edges stay 10
    // units inside the panel's, wherever the panel goes.
    RectTransform& child = f.rect("child", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, &panel.gameObject());
    f.ui().layout();
    EXPECT_NEAR(child.screenRect().x, 100 + 400 - 10 - 50, 1e-3f);
    EXPECT_NEAR(child.screenRect().y, 100 + 300 - 10 - 50, 1e-3f);
    // Moving the Transform (as a tween or game code would) moves the anchored position.
    Vec3 lp = panel.transform().localPosition();
    // Layout has to take this move over into anchoredPosition, 100 + 25, and not put the Transform
    // back where the old anchored position had it.
    panel.transform().setLocalPosition(lp + Vec3{25, 0, 0});
    f.ui().layout();
    EXPECT_NEAR(panel.anchoredPosition.x, 125, 1e-3f);
    EXPECT_NEAR(child.screenRect().x, 125 + 400 - 10 - 50, 1e-3f);
    // Scale on a parent scales the child's rectangle around the parent's pivot.
    panel.transform().setLocalScale({2, 2, 1});
    f.ui().layout();
    EXPECT_NEAR(child.screenRect().width, 100, 1e-3f);
    // setAnchoredPosition moves the Transform at once.
    child.setAnchoredPosition({-20, -20});
    // Read without another layout. The local position runs from the panel's pivot, its lower-left
    // corner, to the child's pivot, and the panel's scale of 2 does not enter into it.
    EXPECT_NEAR(child.transform().localPosition().x, 400 - 20 - 0, 1e-3f);
}

// Layouts keep what they found on each object: what changes between layouts still shows.
TEST(UiLayout, GraphicsAddedRemovedShownHiddenOrReorderedBetweenLayoutsAreLaidOutAsTheyNowAre) {
    UiFixture f(800, 600, {800, 600});
    RectTransform& panel = f.rect("panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 300});
    RectTransform& a = f.rect("a", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, &panel.gameObject());
    RectTransform& b = f.rect("b", {0, 0}, {0, 0}, {0, 0}, {70, 10}, {50, 50}, &panel.gameObject());
    Image& ia = a.gameObject().addComponent<Image>();
    // Returns the graphics in element order with their screen x, so one comparison covers which
    // are present, their order and their place. The x is the panel's 100 plus the child's own
    // offset: 110 for a, 170 for b.
    auto drawn = [&] {
        f.ui().layout();
        std::vector<std::pair<Graphic*, float>> out;
        for (const auto& e : f.ui().elements())
            out.emplace_back(e.graphic, e.screen.x);
        return out;
    };
    using Seen = std::vector<std::pair<Graphic*, float>>;
    EXPECT_EQ(drawn(), (Seen{{&ia, 110}}));
    EXPECT_EQ(drawn(), (Seen{{&ia, 110}})) << "a second layout of the same tree";
    Image& ib = b.gameObject().addComponent<Image>();
    EXPECT_EQ(drawn(), (Seen{{&ia, 110}, {&ib, 170}}));
    panel.transform().setLocalPosition(panel.transform().localPosition() + Vec3{5, 0, 0});
    EXPECT_EQ(drawn(), (Seen{{&ia, 115}, {&ib, 175}}));
    a.gameObject().setActive(false);
    EXPECT_EQ(drawn(), (Seen{{&ib, 175}}));
    a.gameObject().setActive(true);
    ia.setEnabled(false);
    EXPECT_EQ(drawn(), (Seen{{&ib, 175}}));
    ia.setEnabled(true);
    // Leaving the panel and coming back makes a its last child, which changes the order of the
    // elements while a keeps its place at 115.
    a.transform().setParent(&f.canvas->transform(), false);
    a.transform().setParent(&panel.transform(), false); // now after b
    EXPECT_EQ(drawn(), (Seen{{&ib, 175}, {&ia, 115}}));
    f.tw->destroy(&ib);
    f.tw->frame();
    EXPECT_EQ(drawn(), (Seen{{&ia, 115}}));
    f.tw->destroy(&a.gameObject());
    f.tw->frame();
    // b has already been laid out with an Image and then without one, so layout must pick up the
    // new graphic and not rely on what it last found there.
    Image& again = b.gameObject().addComponent<Image>();
    EXPECT_EQ(drawn(), (Seen{{&again, 175}}));
}

} // namespace
} // namespace eng

namespace eng {
namespace {

TEST(HorizontalLayoutGroup, ChildrenStandInARowInChildOrderSkippingInactiveOnes) {
    test::UiFixture f(800, 600, {800, 600});
    RectTransform& row = f.rect("Row", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {1000, 200});
    auto& group = row.gameObject().addComponent<HorizontalLayoutGroup>();
    group.padding = 10;
    group.spacing = 20;
    // The centred anchors and the position of 77, 33 are there to be overridden: the group puts A
    // at x 10, the padding, and centres it vertically at (200 - 50) / 2 = 75.
    RectTransform& a = f.rect("A", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {77, 33}, {100, 50}, &row.gameObject());
    RectTransform& hidden = f.rect("Hidden", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {500, 50}, &row.gameObject());
    hidden.gameObject().setActive(false);
    // Stretched over the row, B counts with the row's full width of 1000.
    RectTransform& b = f.rect("B", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &row.gameObject()); // stretched
    RectTransform& c = f.rect("C", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 40}, &row.gameObject());
    f.ui().layout();
    // The returned length is 1220, more than the row's own 1000: children are not shrunk to fit.
    // The inactive child adds neither its width of 500 nor a gap.
    EXPECT_FLOAT_EQ(group.arrange(), 10 + 100 + 20 + 1000 + 20 + 60 + 10);
    f.ui().layout();
    const struct {
        RectTransform* rt;
        ViewRect expected; // in the row's rectangle
    } cases[] = {{&a, {10, 75, 100, 50}}, {&b, {130, 0, 1000, 200}}, {&c, {1150, 80, 60, 40}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rt->gameObject().name());
        EXPECT_FLOAT_EQ(k.rt->rectInParent().x, k.expected.x);
        EXPECT_FLOAT_EQ(k.rt->rectInParent().y, k.expected.y);
        EXPECT_FLOAT_EQ(k.rt->rectInParent().width, k.expected.width);
        EXPECT_FLOAT_EQ(k.rt->rectInParent().height, k.expected.height);
    }
    // A fixed cell width gives every child the same slot; the frame arranges on its own.
    group.cellWidth = 300;
    f.tw.frames(1);
    f.ui().layout();
    // C is the third active child, so two cells and two gaps come before it, which puts it at 650;
    // its own width of 60 gives way to the cell's 300.
    EXPECT_FLOAT_EQ(c.rectInParent().x, 10 + 300 + 20 + 300 + 20);
    EXPECT_FLOAT_EQ(c.rectInParent().width, 300);
}

} // namespace
} // namespace eng
