#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Vec2.h"
#include "platform/render/Bitmap.h"

namespace eng {

enum class FilterMode : uint8_t { Point, Bilinear };
enum class WrapMode : uint8_t { Repeat, Clamp };

/// A picture for materials and UI: CPU pixels the renderer uploads, again whenever the
/// version changes. Shared by materials and sprites through shared_ptr.
class Texture {
public:
    explicit Texture(Bitmap image, std::string name = {});
    static std::shared_ptr<Texture> load(const std::filesystem::path& path, BitmapError& error);
    /// A 1x1 white texture, shared.
    static std::shared_ptr<const Texture> white();

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const Bitmap& image() const { return image_; }
    /// Replaces the pixels; the renderer uploads them before the next use.
    void setImage(Bitmap image);
    const std::string& name() const { return name_; }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    /// Where the texture holds opaque white (texture coordinates), if it does: untextured UI
    /// rectangles can then share its draw call.
    std::optional<Vec2> whiteTexel;

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

private:
    Bitmap image_;
    std::string name_;
    uint64_t id_;
    uint64_t version_ = 1;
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
