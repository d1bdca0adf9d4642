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

/// A TrueType face rasterised with FreeType into glyph atlases, one per pixel size. The atlas
/// textures are shared with the renderer and grow as new glyphs appear. Main thread only.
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
    /// Width of one line of text at a pixel size, in pixels.
    float measure(std::string_view text, float pixelSize);
    /// Height of one line at a pixel size (ascender to descender plus gap).
    float lineHeight(float pixelSize);

    /// Atlases made so far (tests and the overlay read this).
    int atlasCount() const { return static_cast<int>(atlases_.size()); }

private:
    struct Glyph {
        float advance = 0;
        float bearingX = 0, bearingY = 0;
        int width = 0, height = 0;
        ViewRect uv;
    };
    struct Atlas {
        int pixelSize = 0;
        std::shared_ptr<Texture> texture;
        Bitmap pixels;
        int cursorX = 3, cursorY = 0, rowHeight = 2;
        std::map<uint32_t, Glyph> glyphs;
        bool dirty = false;
        float ascender = 0, lineHeight = 0;
    };
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    Atlas& atlas(int pixelSize);
    static void markWhite(Atlas& a);
    const Glyph& glyph(Atlas& atlas, uint32_t codepoint);
    float kerning(int pixelSize, uint32_t left, uint32_t right);

    std::unique_ptr<Impl> impl_;
    std::map<int, Atlas> atlases_;
};

/// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);

} // namespace eng
