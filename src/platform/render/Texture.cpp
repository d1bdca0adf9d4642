#include "platform/render/Texture.h"

#include <atomic>

namespace eng {

namespace {
// Textures and render targets share one id space so renderer caches cannot mix them up.
std::atomic<uint64_t> nextTextureId{1};
} // namespace

Texture::Texture(Bitmap image, std::string name) : image_(std::move(image)), name_(std::move(name)), id_(nextTextureId++) {}

std::shared_ptr<Texture> Texture::load(const std::filesystem::path& path, BitmapError& error) {
    Bitmap image;
    if (!Bitmap::loadPng(path, image, error))
        return nullptr;
    return std::make_shared<Texture>(std::move(image), path.stem().string());
}

std::shared_ptr<const Texture> Texture::white() {
    static const std::shared_ptr<const Texture> tex = std::make_shared<const Texture>(Bitmap(1, 1, Rgba::white()), "white");
    return tex;
}

void Texture::setImage(Bitmap image) {
    image_ = std::move(image);
    ++version_;
}

RenderTexture::RenderTexture(int width, int height) : width_(width), height_(height), id_(nextTextureId++) {}

} // namespace eng
