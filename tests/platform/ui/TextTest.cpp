/*
 * Checks font loading, UTF-8 decoding, line layout and the glyph atlas, then the labels built on
 * them and what a headless frame still computes. Font cases call the layout directly and inspect
 * its quads; label cases build the UI and read the frame's draw list. A visible glyph is one quad,
 * so expected counts follow from the text. Label sizes are in canvas units but quads are in
 * pixels, so at a canvas scale of 2 the numbers double. Cases that watch an atlas being made load
 * their own font, since a shared one may already hold glyphs.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/Text.h"

namespace eng {
namespace {

using test::UiFixture;

// Loaded on the first call and kept to the end of the process, so the reference stays valid across
// tests.
Font& dejaVu() {
    static std::unique_ptr<Font> font = [] {
        FontError error;
        auto f = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error);
        EXPECT_TRUE(f) << error.reason;
        return f;
    }();
    return *font;
}

// The y axis points up, so a quad's upper edge is y + height. An empty list gives the starting
// value, far below any real quad.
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
    // Three words of four letters; the spaces make no quads.
    EXPECT_EQ(quads.size(), 12u);
    EXPECT_NEAR(size.y, 2 * font.lineHeight(20), 1e-3f);
    // The width is that of the longest line, two words and the space between them; the space at
    // the line break is not counted.
    EXPECT_NEAR(size.x, word * 2 + space, 1.5f);
    // Upper alignment: the first line sits at the top of the box.
    EXPECT_LE(top(quads), 200);
    // Together with the check above, the top edge lies within one line height of the box's top.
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
    // Lower alignment puts the only line on the floor of the box, so its top is about one line
    // height above zero at most.
    EXPECT_LT(top(quads), font.lineHeight(20) + 1);
    // Glyphs share one atlas texture, so a label is one batch.
    for (const UiDraw& q : quads)
        EXPECT_EQ(q.texture, quads[0].texture);
}

TEST(Font, MalformedUtf8BecomesReplacementCharacters) {
    // C3 A9 is a two-byte sequence: 3 shifted left by 6, plus 0x29, is 0xE9.
    EXPECT_EQ(decodeUtf8("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
    // The first two bytes of a three-byte sequence cut short: each byte becomes its own
    // replacement character.
    EXPECT_EQ(decodeUtf8("\xE2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape. A bad byte does not swallow the good one after it.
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
    // The runs are "Best ", "12", a single space, "now" and " <wave>". The unknown tag stays in
    // the text as written and starts no run of its own.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Best ");
    EXPECT_EQ(runs[1].text, "12");
    // The tag gives no alpha, so its red takes the label's 0.5.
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
    // The text is laid out at 20 × 2 = 40 pixels, and the preferred size is divided by the scale
    // to give canvas units again.
    EXPECT_NEAR(text.preferredSize().y, dejaVu().lineHeight(40) / 2, 1e-3f);
}

TEST(Text, ShadowDrawsACopyUnderTheGlyphsOffsetInCanvasUnits) {
    UiFixture f(1600, 1200, {800, 600});
    RectTransform& rt = f.rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
    auto& text = rt.gameObject().addComponent<Text>();
    text.text = "WIN";
    text.fontSize = 20;
    text.color = Rgba(1, 1, 1, 0.5f);
    // Built before the shadow is set, as the baseline that shows the glyphs themselves do not
    // move.
    RenderFrame plain;
    f.ui().build(plain);
    ASSERT_EQ(plain.ui.size(), 3u);
    text.shadowColor = Rgba(0, 0, 0, 0.8f);
    text.shadowOffset = {2, -3};
    RenderFrame shadowed;
    f.ui().build(shadowed);
    ASSERT_EQ(shadowed.ui.size(), 6u);
    // All the shadows come first, so glyph i is at i + 3. Were they interleaved, a shadow could
    // cover the letter before it.
    for (size_t i = 0; i < 3; ++i) {
        const UiDraw& shadow = shadowed.ui[i];
        const UiDraw& glyph = shadowed.ui[i + 3];
        EXPECT_EQ(glyph.rect, plain.ui[i].rect);
        // The offset of (2, -3) units is (4, -6) pixels here; y points up, so the shadow falls
        // below.
        EXPECT_NEAR(shadow.rect.x, glyph.rect.x + 4, 1e-3f); // scale 2
        EXPECT_NEAR(shadow.rect.y, glyph.rect.y - 6, 1e-3f);
        // The shadow fades with its text: 0.8 × 0.5 = 0.4.
        EXPECT_EQ(shadow.colour, Rgba(0, 0, 0, 0.4f));
        EXPECT_EQ(glyph.colour, text.color);
    }
}

TEST(Text, OutlineDrawsEightCopiesRoundTheGlyphsBetweenShadowAndGlyphs) {
    UiFixture f(800, 600, {800, 600});
    RectTransform& rt = f.rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
    auto& text = rt.gameObject().addComponent<Text>();
    text.text = "A";
    text.fontSize = 20;
    text.color = Rgba::white();
    text.shadowColor = Rgba(0, 0, 1, 1);
    text.outlineColor = Rgba(0, 0, 0, 1);
    text.outlineWidth = 3;
    RenderFrame frame;
    f.ui().build(frame);
    ASSERT_EQ(frame.ui.size(), 10u); // shadow, eight edge copies, the glyph
    // A single shadow comes first, under the outline; the outline's copies cast none of their own.
    EXPECT_EQ(frame.ui[0].colour, Rgba(0, 0, 1, 1));
    const UiDraw& glyph = frame.ui[9];
    EXPECT_EQ(glyph.colour, Rgba::white());
    float right = 0, left = 0;
    for (size_t i = 1; i < 9; ++i) {
        EXPECT_EQ(frame.ui[i].colour, Rgba(0, 0, 0, 1));
        // Offsets are taken from the glyph on top, so the extremes are the outline's reach to
        // either side: 3 pixels at this canvas scale of 1.
        right = std::max(right, frame.ui[i].rect.x - glyph.rect.x);
        left = std::min(left, frame.ui[i].rect.x - glyph.rect.x);
    }
    EXPECT_NEAR(right, 3, 1e-3f);
    EXPECT_NEAR(left, -3, 1e-3f);
}

// The text scale grows a label where its rectangle has room, and only as far as the room goes
// elsewhere; a word is never split to make it fit.
TEST(Text, TheTextScaleGrowsALabelAsFarAsItsRoomAllows) {
    UiFixture f(800, 600, {800, 600});
    auto label = [&](const char* name, const char* s, Vec2 size) -> Text& {
        RectTransform& rt = f.rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto& t = rt.gameObject().addComponent<Text>();
        t.text = s;
        t.fontSize = 20;
        return t;
    };
    Text& roomy = label("Roomy", "PLAY", {400, 100});
    Text& tight = label("Tight", "PLAY", {60, 30});
    Text& word = label("Word", "LEADERBOARD", {150, 200});
    // Sizes at text scale 1 are taken after an update, as the base for the comparisons below.
    f.ui().update();
    const Vec2 roomy1 = roomy.preferredSize(), tight1 = tight.preferredSize(), word1 = word.preferredSize();
    f.ui().setTextScale(2);
    f.ui().update();
    EXPECT_NEAR(roomy.preferredSize().y, roomy1.y * 2, 1.5f);
    // The limit is the larger of the room and the size at scale 1, so a label that already filled
    // its rectangle is not required to shrink. The half unit allows for rounding.
    EXPECT_LE(tight.preferredSize().x, std::max(60.5f, tight1.x + 0.5f));
    EXPECT_LE(tight.preferredSize().y, std::max(30.5f, tight1.y + 0.5f));
    // One line still: taller room, but the word would not fit across at twice the size.
    EXPECT_LT(word.preferredSize().y, word1.y * 1.6f);
    EXPECT_LE(word.preferredSize().x, 150.5f);
    f.ui().setTextScale(5); // clamped
    EXPECT_FLOAT_EQ(f.ui().textScale(), 2.0f);
}

TEST(Text, PreparedCharactersAreLoadedWithTheFontSoALaterTextOfThemMeetsNoNewGlyph) {
    UiFixture f(1280, 720, {1280, 720});
    RectTransform& rt = f.rect("Score", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
    auto& score = rt.gameObject().addComponent<Text>();
    score.fontSize = 37; // a size no other test draws at
    score.text = "0";
    score.preparedCharacters = "0123456789";
    RenderFrame first;
    f.ui().build(first);
    Font* font = f.ui().font("", false);
    ASSERT_NE(font, nullptr);
    // Counted after the first draw, when only "0" has been shown but the other digits should be
    // loaded too.
    const std::size_t loaded = font->glyphCount();
    const std::size_t bytes = font->atlasBytes();
    score.text = "9876";
    RenderFrame later;
    f.ui().build(later);
    EXPECT_EQ(later.ui.size(), 4u);
    EXPECT_EQ(font->glyphCount(), loaded);
    // An unchanged atlas means the new score needed no glyph drawn or texture enlarged in that
    // frame.
    EXPECT_EQ(font->atlasBytes(), bytes);
    // At a new size (a resized window) they are loaded again at that size.
    score.fontSize = 41;
    RenderFrame resized;
    f.ui().build(resized);
    // Glyphs are kept per pixel size, so the ten digits at 41 are added to those already there at
    // 37.
    EXPECT_GE(font->glyphCount(), loaded + 10);
}

TEST(Font, SizeWithoutDrawingMatchesTheLaidOutSizeAndMakesNoAtlas) {
    FontError error;
    auto font = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error);
    ASSERT_TRUE(font) << error.reason;
    TextLayoutOptions o;
    o.pixelSize = 30;
    std::vector<TextRun> runs{{"Best score 1234, wrapped over lines", Rgba::white(), false}};
    ViewRect box{0, 0, 160, 400};
    // Measured before anything is laid out, on a font of its own, so the atlas count shows that
    // measuring alone makes none.
    Vec2 measured = font->size(runs, box, o);
    EXPECT_EQ(font->atlasCount(), 0);
    std::vector<UiDraw> quads;
    Vec2 drawn = font->layout(runs, box, o, quads);
    EXPECT_EQ(measured, drawn);
    // The box is 160 pixels wide, so the text must take at least two lines; the sizes compared
    // therefore include wrapping.
    EXPECT_GT(measured.y, 2 * font->lineHeight(30) - 0.01f);
    EXPECT_EQ(font->atlasCount(), 1);
    // One byte a texel: the atlas texture is coverage, and the glyphs' texels are in it.
    ASSERT_FALSE(quads.empty());
    const Texture& atlas = *quads[0].texture;
    EXPECT_EQ(atlas.format(), PixelFormat::Coverage8);
    EXPECT_EQ(font->atlasBytes(), static_cast<std::size_t>(atlas.width() * atlas.height()));
    int covered = 0;
    for (const UiDraw& q : quads) {
        int x0 = static_cast<int>(q.uv.x * static_cast<float>(atlas.width()));
        // Texture coordinates start at the bottom while texel rows are counted from the top, hence
        // the flip. In an atlas 256 high, a glyph at v 0.5 with height 0.125 starts at row 256 -
        // 160 = 96.
        int y0 = atlas.height() - static_cast<int>((q.uv.y + q.uv.height) * static_cast<float>(atlas.height()));
        // The quad's size in pixels serves as its size in texels, since glyphs are drawn one texel
        // to a pixel.
        for (int y = y0; y < y0 + static_cast<int>(q.rect.height); ++y)
            for (int x = x0; x < x0 + static_cast<int>(q.rect.width); ++x)
                covered += atlas.coverageAt(x, y) > 128;
    }
    // Enough well-covered texels show that the quads point at real glyph shapes and not at empty
    // parts of the atlas.
    EXPECT_GT(covered, 200);
}

TEST(Font, AGrowingAtlasPlacesEveryGlyphOfTheTextAgain) {
    FontError error;
    auto font = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error);
    ASSERT_TRUE(font) << error.reason;
    // More different glyphs than a 24-px atlas of 256 texels holds, within one text.
    std::string text;
    int glyphs = 0;
    for (uint32_t cp = 0x21; cp < 0x180; ++cp) {
        // Leaves 94 ASCII characters and the 192 from 0xC0 to 0x17F, 286 in all.
        if (cp >= 0x7F && cp < 0xC0)
            continue;
        if (cp < 0x80) {
            text += static_cast<char>(cp);
        } else {
            // Two-byte UTF-8: the upper bits go in the lead byte and the lower six in the next, so
            // 0xE9 becomes C3 A9.
            text += static_cast<char>(0xC0 | (cp >> 6));
            text += static_cast<char>(0x80 | (cp & 0x3F));
        }
        ++glyphs;
    }
    TextLayoutOptions o;
    o.pixelSize = 24;
    o.wrap = false;
    std::vector<UiDraw> quads;
    // Without wrapping and in a very wide box everything stays on one line, so the atlas must hold
    // every glyph within a single layout.
    font->layout({{text, Rgba::white(), false}}, {0, 0, 100000, 100}, o, quads);
    ASSERT_EQ(quads.size(), static_cast<std::size_t>(glyphs));
    const Texture& atlas = *quads[0].texture;
    // Proves that the atlas did grow; otherwise the check below would not test what it is for.
    EXPECT_GT(atlas.width(), 256);
    // Every rectangle samples texels that hold its glyph, not ones the atlas lost when it grew.
    for (const UiDraw& q : quads) {
        int x0 = static_cast<int>(q.uv.x * static_cast<float>(atlas.width()));
        int y0 = atlas.height() - static_cast<int>((q.uv.y + q.uv.height) * static_cast<float>(atlas.height()));
        int most = 0;
        for (int y = y0; y < y0 + static_cast<int>(q.rect.height); ++y)
            for (int x = x0; x < x0 + static_cast<int>(q.rect.width); ++x)
                most = std::max(most, static_cast<int>(atlas.coverageAt(x, y)));
        // Each quad is judged alone by its strongest texel, so one misplaced glyph cannot hide
        // among the others. The limit is below full coverage because thin strokes may not fill a
        // texel.
        EXPECT_GT(most, 100);
    }
}

TEST(RenderSystem, HeadlessFramesBuildNoDrawListsButAdvanceEffectsAndTextSizes) {
    UiFixture f(1280, 720, {1280, 720});
    RectTransform& rt = f.rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
    auto& text = rt.gameObject().addComponent<Text>();
    text.text = "SCORE 12";
    text.fontSize = 20;
    f.tw->createObject("Cube").addComponent<MeshRenderer>();
    auto& trailObject = f.tw->createObject("Ball");
    auto& trail = trailObject.addComponent<TrailRenderer>();
    trail.minVertexDistance = 0.1f;
    auto& dust = f.tw->createObject("Dust").addComponent<ParticleSystem>();
    dust.gravityModifier = 1;
    // With no starting speed, gravity alone can change a particle's height.
    dust.startSpeed = 0;
    // Read before the first frame; at() throws if the system does not already hold a particle.
    float startY = dust.particles().at(0).position.y;
    for (int i = 0; i < 5; ++i) {
        trailObject.transform().setPosition({static_cast<float>(i), 0, 0});
        f.frame();
    }
    auto& rs = f.tw->system<RenderSystem>();
    // Nothing has asked for draw lists yet, so the empty lists below are by choice, although the
    // scene has a mesh and a label to draw.
    EXPECT_FALSE(rs.buildsDrawLists());
    EXPECT_TRUE(rs.lastFrame().meshes.empty());
    EXPECT_TRUE(rs.lastFrame().ui.empty());
    EXPECT_TRUE(rs.lastFrame().lines.empty());
    // Each step of 1 is well over the minimum distance of 0.1, so the trail gains points even
    // though it is not drawn.
    EXPECT_GE(trail.pointCount(), 4);
    EXPECT_LT(dust.particles().at(0).position.y, startY);
    Font* font = f.ui().font("", false);
    ASSERT_TRUE(font);
    // The label was measured without rasterising any glyph.
    EXPECT_EQ(font->atlasCount(), 0);
    Vec2 headless = text.preferredSize();
    EXPECT_GT(headless.x, 50);
    text.text = "SCORE 12345";
    f.frame();
    // The size follows the new text after one headless frame and is not left over from the old
    // one.
    EXPECT_GT(text.preferredSize().x, headless.x);

    // Asked for, the same frames build the lists, and the size read is the drawn one.
    rs.keepDrawLists(true);
    f.frame();
    EXPECT_FALSE(rs.lastFrame().meshes.empty());
    EXPECT_FALSE(rs.lastFrame().ui.empty());
    Vec2 drawn = text.preferredSize();
    text.text = "SCORE 12";
    f.frame();
    // Exact equality: the same text has the same size whether it is drawn or only measured.
    EXPECT_EQ(text.preferredSize(), headless);
    EXPECT_GT(drawn.x, headless.x);
    EXPECT_EQ(font->atlasCount(), 1);
}

} // namespace
} // namespace eng
