#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/Texture.h"

namespace eng {

/// Why a font could not be opened.
struct FontError {
    std::string file;
    std::string reason;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// One run of text in one colour (styled text splits at its colour tags).
struct TextRun {
    std::string text;
    Rgba colour = Rgba::white();
    bool bold = false;
};

/// How to lay text out in a rectangle; sizes in screen pixels.
struct TextLayoutOptions {
    float pixelSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Breaks lines at spaces to fit the width; otherwise only at newlines (and overflows).
    bool wrap = true;
    float lineSpacing = 1;
};

/// A TrueType face. Glyph metrics are read per pixel size; glyphs are rasterised into an 8-bit
/// coverage atlas per pixel size only when text is drawn, so laying text out to measure it
/// (a run that draws nothing) makes no atlas. The atlas textures are shared with the renderer and
/// grow as new glyphs appear. Main thread only.
class Font {
public:
    /// Null with `error` set when FreeType cannot open the file.
    static std::unique_ptr<Font> load(const std::filesystem::path& path, FontError& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Appends one UI rectangle per visible glyph of the runs, laid out in `rect` (pixels).
    /// `bold` supplies the bold face for bold runs (null: this face). Returns the text's size.
    Vec2 layout(const std::vector<TextRun>& runs, const ViewRect& rect, const TextLayoutOptions& options,
                std::vector<UiDraw>& out, Font* bold = nullptr);
    /// The size layout() would return, without rasterising a glyph.
    Vec2 size(const std::vector<TextRun>& runs, const ViewRect& rect, const TextLayoutOptions& options,
              Font* bold = nullptr);
    /// Width of one line of text at a pixel size, in pixels.
    float measure(std::string_view text, float pixelSize);
    /// Height of one line at a pixel size (ascender to descender plus gap).
    float lineHeight(float pixelSize);
    /// Loads the glyphs of `characters` at a pixel size now (and draws them into the atlas when
    /// `draw`), so that a text of them shown later meets none for the first time.
    void prepare(std::string_view characters, float pixelSize, bool draw);

    /// Glyph atlases made so far (tests and the overlay read this).
    int atlasCount() const;
    /// Bytes of coverage the atlases hold.
    std::size_t atlasBytes() const;
    /// Glyphs loaded so far, over every pixel size.
    std::size_t glyphCount() const;

private:
    struct Glyph {
        float advance = 0;
        float bearingX = 0, bearingY = 0;
        int width = 0, height = 0;
        // Where it sits in the atlas; `generation` tells whether that placement is still there.
        ViewRect uv;
        int generation = -1;
    };
    // One pixel size: metrics always, the atlas texture once a glyph of it is drawn.
    struct Atlas {
        int pixelSize = 0;
        float ascender = 0, lineHeight = 0;
        std::map<uint32_t, Glyph> glyphs;
        std::shared_ptr<Texture> texture;
        int generation = 0;
        int cursorX = 3, cursorY = 0, rowHeight = 2;
        // Rows written since the last upload, counting from the texture's bottom.
        int changedBottom = 0, changedTop = 0;
    };
    struct Char {
        uint32_t cp;
        Font* font;
        Rgba colour;
    };
    struct Line {
        std::size_t begin, end;
        float width;
    };
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    Atlas& atlas(int pixelSize);
    Glyph& glyph(Atlas& atlas, uint32_t codepoint);
    /// Rasterises the glyph into the atlas if it is not there; false when the atlas had to start
    /// over (placements made before are gone).
    bool place(Atlas& atlas, uint32_t codepoint);
    void startAtlas(Atlas& a, int side);
    float kerning(int pixelSize, uint32_t left, uint32_t right);
    void breakLines(const std::vector<TextRun>& runs, const ViewRect& rect, const TextLayoutOptions& o, Font* bold,
                    int px, std::vector<Char>& chars, std::vector<Line>& lines);

    std::unique_ptr<Impl> impl_;
    std::map<int, Atlas> atlases_;
    // Scratch of layout() and size(), kept so laying text out does not allocate each time.
    std::vector<Char> chars_;
    std::vector<Line> lines_;
};

/// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);

} // namespace eng
