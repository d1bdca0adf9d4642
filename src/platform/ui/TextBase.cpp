/*
 * Lays out, draws and measures a label whose subclass supplies the runs of text. draw() and
 * measure() take the same path: fetch the fonts, collect the runs in runs_, fit the pixel size,
 * load the prepared characters and leave the size in preferred_. draw() lays the text out on each
 * call, while measure() skips an unchanged label. The records of the last fit and the last
 * prepared characters are shared by both.
 */
#include "platform/ui/TextBase.h"

#include <algorithm>
#include <limits>

#include "platform/ui/UiSystem.h"

namespace eng {

TextLayoutOptions TextBase::options(float scale) const {
    TextLayoutOptions o;
    o.pixelSize = fontSize * scale;
    o.alignment = alignment;
    o.wrap = wrap;
    o.lineSpacing = lineSpacing;
    return o;
}

float TextBase::fittedPixelSize(UiSystem& ui, Font& regular, Font* bold, std::vector<TextRun>& rs,
                                 const ViewRect& screen, float scale) {
    const float designed = fontSize * scale;
    const float textScale = ui.textScale();
    // Only an enlarged text scale needs fitting; otherwise the designed size stands, even if the
    // text overruns.
    if (textScale <= 1)
        return designed;
    // A rectangle wider than an upright phone's screen has only the screen's room.
    const Vec2 room{std::min(screen.width, ui.screenSize().x), std::min(screen.height, ui.screenSize().y)};
    // Measuring at several sizes is costly, so the last result is reused while these inputs stay
    // equal.
    if (fit_.text == text && fit_.width == screen.width && fit_.height == screen.height &&
        fit_.pixelSize == designed && fit_.textScale == textScale && fit_.room == room)
        return fit_.fitted;
    TextLayoutOptions o = options(scale);
    float px = designed * textScale;
    // A few steps of a tenth each: a label in a tight rectangle ends at its designed size.
    // Wrapping breaks a word too long for the line inside it: the longest word must fit whole.
    auto longestWord = [&](float size) {
        // Words are split at spaces and line breaks within each run, and each is measured in the
        // face its run is drawn with, falling back to the regular one when there is no bold.
        float widest = 0;
        for (const TextRun& r : rs) {
            Font& face = r.bold && bold ? *bold : regular;
            std::string_view s = r.text;
            while (!s.empty()) {
                const std::size_t end = std::min(s.find_first_of(" \n"), s.size());
                if (end > 0)
                    widest = std::max(widest, face.measure(s.substr(0, end), size));
                // Skips the separator too; the minimum stops at the end of the string when the
                // last word has none.
                s.remove_prefix(std::min(end + 1, s.size()));
            }
        }
        return widest;
    };
    // Tries the enlarged size first. Designed at 20 with a text scale of 1.5, it tries 30, 27.3,
    // 24.8, 22.5 and 20.5, then settles at 20, which is taken without measuring.
    for (int step = 0; step < 8 && px > designed; ++step) {
        o.pixelSize = px;
        const Vec2 size = regular.size(rs, screen, o, bold);
        // The half pixel of tolerance keeps a tiny overrun from costing a whole step.
        if (size.x <= room.x + 0.5f && size.y <= room.y + 0.5f && longestWord(px) <= room.x + 0.5f)
            break;
        px = std::max(designed, px / 1.1f);
    }
    fit_.text = text;
    fit_.width = screen.width;
    fit_.height = screen.height;
    fit_.pixelSize = designed;
    fit_.textScale = textScale;
    fit_.fitted = px;
    fit_.room = room;
    return px;
}

void TextBase::plainRuns(std::vector<TextRun>& out) const {
    // Resizing keeps an existing first run, so its string can reuse its buffer.
    out.resize(1);
    out[0].text = text;
    out[0].colour = drawnColour();
    out[0].bold = false;
}

// Refills runs_ and returns a reference to it, so the result holds only until the next call. The
// bold style overrides the weight that the runs came with.
std::vector<TextRun>& TextBase::laidOutRuns() {
    runsInto(runs_);
    if (fontStyle == FontStyle::Bold)
        for (TextRun& r : runs_)
            r.bold = true;
    return runs_;
}

void TextBase::prepareCharacters(Font& face, float pixelSize, bool draw) {
    if (preparedCharacters.empty())
        return;
    // Characters prepared for drawing also serve a later measure, but those prepared only for
    // measuring are prepared again when the label is drawn.
    if (prepared_.face == &face && prepared_.pixelSize == pixelSize && (prepared_.drawn || !draw) &&
        prepared_.characters == preparedCharacters)
        return;
    face.prepare(preparedCharacters, pixelSize, draw);
    prepared_.face = &face;
    prepared_.pixelSize = pixelSize;
    prepared_.drawn = draw;
    prepared_.characters = preparedCharacters;
}

void TextBase::draw(UiSystem& ui, const ViewRect& screen, float scale, std::vector<UiDraw>& out) {
    // NaN equals nothing, so the comparison in measure() fails next time.
    measured_.pixelSize = std::numeric_limits<float>::quiet_NaN(); // drawn: a later measure starts afresh
    Font* regular = ui.font(font.path, false);
    if (!regular) {
        preferred_ = {};
        return;
    }
    Font* bold = ui.font(font.path, true);
    std::vector<TextRun>& rs = laidOutRuns();
    // The list may already hold other graphics' entries; this label's begin here. An index stays
    // valid when the vector grows, where an iterator might not.
    const size_t first = out.size();
    TextLayoutOptions o = options(scale);
    o.pixelSize = fittedPixelSize(ui, *regular, bold, rs, screen, scale);
    // At the size the label is drawn at, which the text scale may have grown.
    if (!preparedCharacters.empty())
        if (Font* face = fontStyle == FontStyle::Bold ? bold : regular)
            prepareCharacters(*face, o.pixelSize, true);
    // Checked only after the characters are prepared, so a label that starts empty still has them
    // loaded.
    if (text.empty()) {
        preferred_ = {};
        return;
    }
    Vec2 size = regular->layout(rs, screen, o, out, bold);
    // Back to canvas units: 90 pixels at a scale of 3 are 30 units. A scale of zero leaves the
    // pixel size undivided.
    preferred_ = scale > 0 ? size / scale : size;
    // Copies under the glyphs, drawn first: the outline's eight, then the shadow under all.
    const size_t n = out.size() - first;
    // Puts one shifted copy of the n glyphs below everything this label has drawn so far. With
    // first 10 and n 3, entries 10 to 12 move to 13 to 15 and the copy fills 10 to 12.
    auto under = [&](Vec2 offset, Rgba colour) {
        out.resize(out.size() + n);
        // The source and target ranges can overlap, so the copying must run from the back.
        std::copy_backward(out.begin() + static_cast<std::ptrdiff_t>(first),
                           out.end() - static_cast<std::ptrdiff_t>(n), out.end());
        // The glyphs moved up by n; the copy takes the first n places.
        for (size_t i = first; i < first + n; ++i) {
            UiDraw& d = out[i];
            // The original glyphs stay the last n entries however many copies lie below them, so
            // copies are never made from copies.
            d = out[out.size() - n + (i - first)];
            d.rect.x += offset.x * scale;
            d.rect.y += offset.y * scale;
            d.colour = Rgba(colour.r, colour.g, colour.b, colour.a * d.colour.a);
        }
    };
    if (outlineColor.a > 0 && outlineWidth > 0) {
        // The factor is about one over the square root of two, which puts the diagonal copies as
        // far out as the straight ones: a width of 2 gives 1.414 on each axis.
        const float w = outlineWidth, h = outlineWidth * 0.7071f;
        for (Vec2 o : {Vec2{w, 0}, Vec2{-w, 0}, Vec2{0, w}, Vec2{0, -w}, Vec2{h, h}, Vec2{-h, h}, Vec2{h, -h}, Vec2{-h, -h}})
            under(o, outlineColor);
    }
    // Must follow the outline, since each call goes beneath the earlier ones.
    if (shadowColor.a > 0)
        under(shadowOffset, shadowColor);
}

void TextBase::measure(UiSystem& ui, const ViewRect& screen, float scale) {
    // Alignment and colour move glyphs, not the size; the width only matters when wrapping.
    TextLayoutOptions o = options(scale);
    // With a text scale above 1 the fit depends on the rectangle and the screen, so the width,
    // height and room must match as well.
    bool same = measured_.text == text && measured_.font == font.path && measured_.pixelSize == o.pixelSize &&
                measured_.scale == scale && measured_.lineSpacing == lineSpacing && measured_.style == fontStyle &&
                measured_.wrap == wrap && measured_.tags == readsTags() && (!wrap || measured_.width == screen.width) &&
                measured_.textScale == ui.textScale() && (ui.textScale() <= 1 || (measured_.width == screen.width && measured_.room == ui.screenSize() &&
                                                                                   measured_.height == screen.height));
    if (same)
        return;
    // Field by field: the strings keep their buffers.
    measured_.text = text;
    measured_.font = font.path;
    measured_.pixelSize = o.pixelSize;
    measured_.width = screen.width;
    measured_.height = screen.height;
    measured_.textScale = ui.textScale();
    measured_.room = ui.screenSize();
    measured_.scale = scale;
    measured_.lineSpacing = lineSpacing;
    measured_.style = fontStyle;
    measured_.wrap = wrap;
    measured_.tags = readsTags();
    Font* regular = ui.font(font.path, false);
    if (!regular) {
        preferred_ = {};
        return;
    }
    Font* bold = ui.font(font.path, true);
    std::vector<TextRun>& rs = laidOutRuns();
    o.pixelSize = fittedPixelSize(ui, *regular, bold, rs, screen, scale);
    // Passes false because nothing is drawn here; draw() asks for the drawable form.
    if (!preparedCharacters.empty())
        if (Font* face = fontStyle == FontStyle::Bold ? bold : regular)
            prepareCharacters(*face, o.pixelSize, false);
    if (text.empty()) {
        preferred_ = {};
        return;
    }
    // Computes the size alone, without adding entries to a draw list as layout() does.
    Vec2 size = regular->size(rs, screen, o, bold);
    preferred_ = scale > 0 ? size / scale : size;
}

void TextBase::reflectText(Fields& f) {
    ENG_FIELD(f, text);
    ENG_FIELD(f, font);
    ENG_FIELD(f, fontSize);
    ENG_FIELD(f, fontStyle);
    ENG_FIELD(f, alignment);
    ENG_FIELD(f, wrap);
    ENG_FIELD(f, lineSpacing);
    ENG_FIELD(f, shadowColor);
    ENG_FIELD(f, shadowOffset);
    ENG_FIELD(f, outlineColor);
    ENG_FIELD(f, outlineWidth);
    ENG_FIELD(f, preparedCharacters);
    reflectGraphic(f);
}

} // namespace eng
