#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/Text.h"

namespace eng {
namespace {

using test::UiFixture;

Font& dejaVu() {
    static std::unique_ptr<Font> font = [] {
        FontError error;
        auto f = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error);
        EXPECT_TRUE(f) << error.reason;
        return f;
    }();
    return *font;
}

float top(const std::vector<UiDraw>& quads) {
    float t = -1e9f;
    for (const UiDraw& q : quads)
        t = std::max(t, q.rect.y + q.rect.height);
    return t;
}

TEST(Font, WrapsAtSpacesAndAligns) {
    Font& font = dejaVu();
    float word = font.measure("word", 20);
    float space = font.measure(" ", 20);
    ASSERT_GT(word, 10);
    // Room for two words per line: three words make two lines.
    ViewRect box{0, 0, word * 2 + space + 1, 200};
    TextLayoutOptions o;
    o.pixelSize = 20;
    std::vector<UiDraw> quads;
    Vec2 size = font.layout({{"word word word", Rgba::white(), false}}, box, o, quads);
    EXPECT_EQ(quads.size(), 12u);
    EXPECT_NEAR(size.y, 2 * font.lineHeight(20), 1e-3f);
    EXPECT_NEAR(size.x, word * 2 + space, 1.5f);
    // Upper alignment: the first line sits at the top of the box.
    EXPECT_LE(top(quads), 200);
    EXPECT_GT(top(quads), 200 - font.lineHeight(20));
    // Lower right: the text ends at the box's right edge.
    quads.clear();
    o.alignment = TextAnchor::LowerRight;
    o.wrap = false;
    font.layout({{"word", Rgba::white(), false}}, {0, 0, 300, 100}, o, quads);
    float right = 0;
    for (const UiDraw& q : quads)
        right = std::max(right, q.rect.x + q.rect.width);
    EXPECT_NEAR(right, 300, 3);
    EXPECT_LT(top(quads), font.lineHeight(20) + 1);
    // Glyphs share one atlas texture, so a label is one batch.
    for (const UiDraw& q : quads)
        EXPECT_EQ(q.texture, quads[0].texture);
}

TEST(Font, MalformedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
    EXPECT_EQ(decodeUtf8("\xE2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(decodeUtf8("\xFF" "b"), (std::vector<uint32_t>{0xFFFD, 'b'}));
    FontError error;
    EXPECT_FALSE(Font::load("/nonexistent.ttf", error));
    EXPECT_EQ(error.file, "/nonexistent.ttf");
}

TEST(StyledText, ColourAndBoldTagsSplitRuns) {
    UiFixture f(800, 600, {800, 600});
    auto& label = f.tw->createObject("Score").addComponent<StyledText>();
    label.color = Rgba(1, 1, 1, 0.5f);
    label.text = "Best <color=#FF0000>12</color> <b>now</b> <wave>";
    auto runs = label.runs();
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Best ");
    EXPECT_EQ(runs[1].text, "12");
    EXPECT_EQ(runs[1].colour, Rgba(1, 0, 0, 0.5f));
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[4].text, " <wave>");
    label.richText = false;
    EXPECT_EQ(label.runs().size(), 1u);
}

TEST(Text, DrawsGlyphsInItsRectAtTheCanvasScale) {
    UiFixture f(1600, 1200, {800, 600});
    RectTransform& rt = f.rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
    auto& text = rt.gameObject().addComponent<Text>();
    text.text = "BLITZ";
    text.fontSize = 20;
    text.alignment = TextAnchor::MiddleCenter;
    RenderFrame frame;
    f.ui().build(frame);
    ASSERT_EQ(frame.ui.size(), 5u);
    ViewRect box = rt.screenRect();
    for (const UiDraw& q : frame.ui) {
        EXPECT_GE(q.rect.x, box.x);
        EXPECT_LE(q.rect.x + q.rect.width, box.x + box.width);
        EXPECT_EQ(q.colour, text.color);
        EXPECT_GT(q.rect.height, 20); // 20 canvas units at scale 2: capitals over 20 pixels tall
    }
    EXPECT_NEAR(text.preferredSize().y, dejaVu().lineHeight(40) / 2, 1e-3f);
}

} // namespace
} // namespace eng
