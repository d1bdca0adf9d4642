#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/render/Bitmap.h"

namespace eng {

enum class FilterMode : uint8_t { Point, Bilinear };
enum class WrapMode : uint8_t { Repeat, Clamp };

/// RGBA pictures, or one byte of coverage a texel (glyph atlases): sampled as white with the
/// coverage as alpha, a quarter of the memory.
enum class PixelFormat : uint8_t { Rgba8, Coverage8 };

/// A picture for materials and UI: CPU pixels the renderer uploads, again whenever the
/// version changes. Shared by materials and sprites through shared_ptr.
class Texture {
public:
    explicit Texture(Bitmap image, std::string name = {});
    /// A coverage texture, every texel 0.
    static std::shared_ptr<Texture> coverage(int width, int height, std::string name = {});
    static std::shared_ptr<Texture> load(const std::filesystem::path& path, BitmapError& error);
    /// A 1x1 white texture, shared.
    static std::shared_ptr<const Texture> white();

    PixelFormat format() const { return format_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// The pixels of an RGBA texture (empty for a coverage one).
    const Bitmap& image() const { return image_; }
    /// Replaces the pixels (an RGBA texture becomes one again); the renderer uploads them before
    /// the next use.
    void setImage(Bitmap image);
    const std::string& name() const { return name_; }

    /// A coverage texture's bytes, width() a row, rows from the bottom as GL takes them (so
    /// uploads need no copy). Call rowsChanged after writing into them.
    uint8_t* coverageData() { return coverage_.data(); }
    const uint8_t* coverageData() const { return coverage_.data(); }
    /// Coverage of texel (x, y), y counting from the top as in a Bitmap.
    uint8_t coverageAt(int x, int y) const;
    /// Makes a coverage texture this size again, every texel 0.
    void resetCoverage(int width, int height);
    /// Rows [bottom, top) of a coverage texture changed (counting from the bottom): a new
    /// version whose upload can be just those rows.
    void rowsChanged(int bottom, int top);
    /// The rows that changed after `version` (from the bottom, [first, second)), when this
    /// texture still knows them: nullopt means upload the whole texture.
    std::optional<std::pair<int, int>> rowsChangedSince(uint64_t version) const;

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    /// Where the texture holds opaque white (texture coordinates), if it does: untextured UI
    /// rectangles can then share its draw call.
    std::optional<Vec2> whiteTexel;

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

private:
    struct RowChange {
        uint64_t version = 0;
        int bottom = 0, top = 0;
    };

    PixelFormat format_ = PixelFormat::Rgba8;
    int width_ = 0, height_ = 0;
    Bitmap image_;
    std::vector<uint8_t> coverage_;
    std::string name_;
    uint64_t id_;
    uint64_t version_ = 1;
    // The latest row changes, oldest first; a renderer further behind uploads everything.
    std::array<RowChange, 8> changes_{};
    std::size_t changeCount_ = 0;
    // Versions up to this one need a whole upload (a new size or new pixels).
    uint64_t wholeVersion_ = 1;
};

/// A render target of a pixel size: colour plus depth. The renderer makes the GPU side on first
/// use; its filter mode applies whenever it is sampled (a copy, a material). Always made with
/// make_shared (the renderer tracks it weakly).
class RenderTexture : public std::enable_shared_from_this<RenderTexture> {
public:
    RenderTexture(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t id() const { return id_; }

    FilterMode filterMode = FilterMode::Bilinear;

private:
    int width_, height_;
    uint64_t id_;
};

} // namespace eng
