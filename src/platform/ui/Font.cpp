/*
 * Turns UTF-8 text into positioned, textured rectangles, using FreeType for metrics and bitmaps.
 * breakLines decodes the runs and splits them into lines from glyph advances alone; size stops
 * there, while layout goes on to place each glyph in the atlas of its pixel size and then emits
 * the rectangles. One FreeType face serves all pixel sizes, so the size has to be set before
 * glyphs or kerning are read. A full atlas starts over under a new generation number, which makes
 * the older placements invalid without visiting them. Rows written to an atlas are gathered until
 * layout reports them to the texture.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Calls f with each code point of the UTF-8 text; malformed bytes become U+FFFD.
template <class F> void eachCodepoint(std::string_view s, F&& f) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the number of bytes that follow: 0xE2 >> 4 is 14, so
        // two more. A continuation byte in first place matches no case and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text counts as malformed. Only one byte is skipped,
        // so a lone E2 82 at the end yields two U+FFFD, and valid text after a bad byte is still
        // decoded.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            f(0xFFFDu);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte, and each later byte adds six. For E2
        // 82 AC the value goes 2, 130, 8364, which is U+20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            f(0xFFFDu);
            ++i;
            continue;
        }
        f(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

} // namespace

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    eachCodepoint(s, [&](uint32_t cp) { out.push_back(cp); });
    return out;
}

// The FreeType handles and the pixel size the face is set to now. Size changes must go through
// setSize, or sizeSet no longer matches the face and a needed change is skipped.
struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int sizeSet = -1;
    void setSize(int px) {
        if (sizeSet != px) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
            sizeSet = px;
        }
    }
};

std::unique_ptr<Font> Font::load(const std::filesystem::path& path, FontError& error) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        error = {path.string(), "cannot start FreeType"};
        return nullptr;
    }
    if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0) {
        error = {path.string(), "not a font FreeType can read"};
        // Impl has no destructor of its own, so the library has to be released by hand on this
        // path.
        FT_Done_FreeType(impl->library);
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Font::~Font() {
    // The face goes first, because closing the library also destroys the faces that belong to it.
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->library);
}

std::size_t Font::glyphCount() const {
    std::size_t n = 0;
    for (const auto& [px, a] : atlases_)
        n += a.glyphs.size();
    return n;
}

int Font::atlasCount() const {
    int n = 0;
    for (const auto& [size, a] : atlases_)
        n += a.texture ? 1 : 0;
    return n;
}

std::size_t Font::atlasBytes() const {
    std::size_t bytes = 0;
    for (const auto& [size, a] : atlases_)
        if (a.texture)
            bytes += static_cast<std::size_t>(a.texture->width()) * static_cast<std::size_t>(a.texture->height());
    return bytes;
}

// A 2x2 white block in the corner: untextured UI rectangles sample its middle and so batch with
// the text. Glyphs start past it.
void Font::startAtlas(Atlas& a, int side) {
    if (!a.texture) {
        a.texture = Texture::coverage(side, side, "font atlas");
        a.texture->wrapMode = WrapMode::Clamp;
    } else {
        a.texture->resetCoverage(side, side);
    }
    uint8_t* px = a.texture->coverageData();
    std::size_t w = static_cast<std::size_t>(side);
    for (std::size_t y = 0; y < 2; ++y)
        for (std::size_t x = 0; x < 2; ++x)
            px[(w - 1 - y) * w + x] = 255;
    float s = static_cast<float>(side);
    // The point where the block's four texels meet, so filtered sampling there still reads pure
    // white. For a side of 256 it is (1/256, 255/256).
    a.texture->whiteTexel = Vec2{1 / s, 1 - 1 / s};
    a.cursorX = 3;
    a.cursorY = 0;
    a.rowHeight = 2;
    a.changedBottom = a.changedTop = 0;
    // Glyphs carrying the old number now count as not placed, though their metrics stay valid.
    ++a.generation;
}

Font::Atlas& Font::atlas(int pixelSize) {
    // Sizes outside the range share the atlas of the nearest limit. References returned from here
    // stay valid as others are added, since a map does not move its elements.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto it = atlases_.find(pixelSize);
    if (it != atlases_.end())
        return it->second;
    Atlas a;
    a.pixelSize = pixelSize;
    impl_->setSize(pixelSize);
    const FT_Size_Metrics& m = impl_->face->size->metrics;
    // FreeType gives these in 64ths of a pixel, so 640 means 10 pixels.
    a.ascender = static_cast<float>(m.ascender) / 64.0f;
    a.lineHeight = static_cast<float>(m.height) / 64.0f;
    return atlases_.emplace(pixelSize, std::move(a)).first->second;
}

Font::Glyph& Font::glyph(Atlas& a, uint32_t cp) {
    auto it = a.glyphs.find(cp);
    if (it != a.glyphs.end())
        return it->second;
    impl_->setSize(a.pixelSize);
    Glyph g;
    // Loading without rendering still gives the bitmap's size and place, as rendering will make it.
    if (FT_Load_Glyph(impl_->face, FT_Get_Char_Index(impl_->face, cp), FT_LOAD_DEFAULT) == 0) {
        FT_GlyphSlot slot = impl_->face->glyph;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.bearingX = static_cast<float>(slot->bitmap_left);
        g.bearingY = static_cast<float>(slot->bitmap_top);
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
    }
    // A glyph that failed to load is stored too, with no size and no advance, so it is not tried
    // again at every use.
    return a.glyphs.emplace(cp, g).first->second;
}

bool Font::place(Atlas& a, uint32_t cp) {
    Glyph& g = glyph(a, cp);
    // Blank glyphs such as a space need no room, and a matching generation means the glyph is
    // already in the current texture.
    if (g.width <= 0 || g.height <= 0 || (a.texture && g.generation == a.generation))
        return true;
    if (!a.texture)
        startAtlas(a, a.pixelSize <= 24 ? 256 : a.pixelSize <= 64 ? 512 : 1024);
    impl_->setSize(a.pixelSize);
    // True even on failure, since another attempt would not help; the glyph keeps its old
    // generation and layout leaves it out.
    if (FT_Load_Glyph(impl_->face, FT_Get_Char_Index(impl_->face, cp), FT_LOAD_RENDER) != 0)
        return true;
    FT_GlyphSlot slot = impl_->face->glyph;
    // Copies no more than both the reserved cell and the rendered bitmap hold, in case the two
    // loads differ in size.
    int w = std::min(g.width, static_cast<int>(slot->bitmap.width));
    int h = std::min(g.height, static_cast<int>(slot->bitmap.rows));
    int side = a.texture->width();
    // Glyphs fill shelves from left to right, each shelf as high as its tallest glyph, with one
    // pixel between neighbours so that filtering does not mix them.
    if (a.cursorX + g.width + 1 > side) {
        a.cursorX = 0;
        a.cursorY += a.rowHeight + 1;
        a.rowHeight = 0;
    }
    if (a.cursorY + g.height + 1 > side) {
        // Full: a bigger atlas (up to a limit, then the same size again), and the glyphs come
        // back as they are asked for.
        startAtlas(a, std::min(side * 2, 4096));
        // This glyph is not placed yet either, so the caller has to ask again.
        return false;
    }
    uint8_t* px = a.texture->coverageData();
    std::size_t stride = static_cast<std::size_t>(side);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
        // The cursor counts from the top but the rows from the bottom, so the bitmap is stored
        // upside down in memory.
        std::size_t row = static_cast<std::size_t>(side - 1 - (a.cursorY + y));
        std::copy(src, src + w, px + row * stride + static_cast<std::size_t>(a.cursorX));
    }
    int bottom = side - (a.cursorY + g.height), top = side - a.cursorY;
    // An empty range is replaced, since merging with its zeros would stretch it down to row 0.
    // With a side of 256, a glyph 10 high on the first shelf marks rows 246 to 256.
    if (a.changedTop <= a.changedBottom) {
        a.changedBottom = bottom;
        a.changedTop = top;
    } else {
        a.changedBottom = std::min(a.changedBottom, bottom);
        a.changedTop = std::max(a.changedTop, top);
    }
    // UVs count from the bottom of the texture, as its rows do.
    float s = static_cast<float>(side);
    g.uv = {static_cast<float>(a.cursorX) / s, static_cast<float>(bottom) / s, static_cast<float>(g.width) / s,
            static_cast<float>(g.height) / s};
    g.generation = a.generation;
    a.cursorX += g.width + 1;
    a.rowHeight = std::max(a.rowHeight, g.height);
    return true;
}

float Font::kerning(int pixelSize, uint32_t left, uint32_t right) {
    if (!FT_HAS_KERNING(impl_->face))
        return 0;
    // FreeType scales kerning to the size currently set on the face.
    impl_->setSize(pixelSize);
    FT_Vector k{};
    FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left), FT_Get_Char_Index(impl_->face, right),
                   FT_KERNING_DEFAULT, &k);
    return static_cast<float>(k.x) / 64.0f;
}

void Font::prepare(std::string_view characters, float pixelSize, bool draw) {
    Atlas& a = atlas(static_cast<int>(std::lround(pixelSize)));
    eachCodepoint(characters, [&](uint32_t cp) {
        // The result can be ignored: glyphs lost to a restart are placed again by the layout that
        // needs them.
        if (draw)
            place(a, cp);
        else
            glyph(a, cp);
    });
}

float Font::lineHeight(float pixelSize) { return atlas(static_cast<int>(std::lround(pixelSize))).lineHeight; }

float Font::measure(std::string_view text, float pixelSize) {
    Atlas& a = atlas(static_cast<int>(std::lround(pixelSize)));
    float w = 0;
    uint32_t prev = 0;
    eachCodepoint(text, [&](uint32_t cp) {
        // Zero stands for no character before this one, so the first gets no kerning.
        if (prev)
            w += kerning(a.pixelSize, prev, cp);
        w += glyph(a, cp).advance;
        prev = cp;
    });
    return w;
}

void Font::breakLines(const std::vector<TextRun>& runs, const ViewRect& rect, const TextLayoutOptions& o, Font* bold,
                      int px, std::vector<Char>& chars, std::vector<Line>& lines) {
    chars.clear();
    lines.clear();
    for (const TextRun& r : runs)
        eachCodepoint(r.text, [&](uint32_t cp) { chars.push_back({cp, r.bold && bold ? bold : this, r.colour}); });

    // Break into lines: explicit newlines, and with wrapping the last space that still fits.
    auto advanceOf = [&](const Char& c) { return c.font->glyph(c.font->atlas(px), c.cp).advance; };
    std::size_t start = 0;
    // Equality is allowed so that empty text still gives one line, and a newline at the end gives
    // an empty line after it.
    while (start <= chars.size()) {
        float w = 0;
        std::size_t i = start, lastSpace = std::string::npos;
        float widthAtSpace = 0;
        bool broke = false;
        for (; i < chars.size(); ++i) {
            if (chars[i].cp == '\n')
                break;
            float adv = advanceOf(chars[i]);
            // The i > start test gives each line at least one character, even one wider than the
            // rectangle; without it start would never advance.
            if (o.wrap && w + adv > rect.width && i > start) {
                if (lastSpace != std::string::npos) {
                    // The space belongs to neither line, and the width is the one before it, so
                    // trailing blanks do not shift centred or right-aligned text.
                    lines.push_back({start, lastSpace, widthAtSpace});
                    start = lastSpace + 1;
                } else {
                    lines.push_back({start, i, w});
                    start = i;
                }
                broke = true;
                break;
            }
            if (chars[i].cp == ' ') {
                lastSpace = i;
                widthAtSpace = w;
            }
            w += adv;
        }
        if (broke)
            continue;
        lines.push_back({start, i, w});
        // Steps over the newline.
        start = i + 1;
        if (i >= chars.size())
            break;
    }
}

Vec2 Font::size(const std::vector<TextRun>& runs, const ViewRect& rect, const TextLayoutOptions& o, Font* bold) {
    int px = std::clamp(static_cast<int>(std::lround(o.pixelSize)), 1, 512);
    std::vector<Char>& chars = chars_;
    std::vector<Line>& lines = lines_;
    breakLines(runs, rect, o, bold, px, chars, lines);
    float widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, l.width);
    // Uses the same line breaks and the same products as layout, so both return the same size.
    return {widest, atlas(px).lineHeight * o.lineSpacing * static_cast<float>(lines.size())};
}

Vec2 Font::layout(const std::vector<TextRun>& runs, const ViewRect& rect, const TextLayoutOptions& o,
                  std::vector<UiDraw>& out, Font* bold) {
    int px = std::clamp(static_cast<int>(std::lround(o.pixelSize)), 1, 512);
    std::vector<Char>& chars = chars_;
    std::vector<Line>& lines = lines_;
    breakLines(runs, rect, o, bold, px, chars, lines);

    // Every glyph drawn in its atlas first: an atlas that has to start over while this text is
    // placed loses the placements made before, so place them again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool complete = true;
        for (const Line& line : lines)
            for (std::size_t i = line.begin; i < line.end && i < chars.size(); ++i)
                complete = chars[i].font->place(chars[i].font->atlas(px), chars[i].cp) && complete;
        if (complete)
            break;
    }

    Atlas& base = atlas(px);
    float lineH = base.lineHeight * o.lineSpacing;
    float blockH = lineH * static_cast<float>(lines.size());
    // The anchors are listed in three rows of three: MiddleRight is 5, giving column 2 and row 1.
    int col = static_cast<int>(o.alignment) % 3;
    int row = static_cast<int>(o.alignment) / 3;
    // The top edge of the text block, with y growing upwards. A block 40 high centred in a
    // rectangle 100 high starts at 70 above its bottom.
    float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + blockH) * 0.5f : rect.y + blockH;
    float widest = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        widest = std::max(widest, line.width);
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - line.width) * 0.5f : rect.x + rect.width - line.width;
        // Whole-pixel origins keep the glyph bitmaps lined up with the screen's pixels.
        float baseline = std::round(top - base.ascender - lineH * static_cast<float>(l));
        x = std::round(x);
        for (std::size_t i = line.begin; i < line.end && i < chars.size(); ++i) {
            const Char& c = chars[i];
            Atlas& a = c.font->atlas(px);
            const Glyph& g = c.font->glyph(a, c.cp);
            // A glyph without a valid placement is not drawn but still takes up its advance.
            if (g.width > 0 && g.height > 0 && a.texture && g.generation == a.generation)
                out.push_back({{x + g.bearingX, baseline + g.bearingY - static_cast<float>(g.height),
                                static_cast<float>(g.width), static_cast<float>(g.height)},
                               g.uv, c.colour, a.texture, std::nullopt});
            x += g.advance;
        }
    }
    // Tell the renderer which rows of each atlas gained glyphs; drawing starts after this.
    for (Font* f : {this, bold}) {
        if (!f)
            continue;
        for (auto& [size, a] : f->atlases_)
            if (a.texture && a.changedTop > a.changedBottom) {
                a.texture->rowsChanged(a.changedBottom, a.changedTop);
                a.changedBottom = a.changedTop = 0;
            }
    }
    return {widest, blockH};
}

} // namespace eng
