/*
 * Keeps texture pixels on the CPU together with version numbers that tell a renderer what to
 * upload. setImage and resetCoverage raise the version and mark it as needing a whole upload,
 * while rowsChanged raises it and remembers a range of rows. rowsChangedSince joins the ranges
 * newer than the version its caller names.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace eng {

namespace {
// Textures and render targets share one id space so renderer caches cannot mix them up.
std::atomic<uint64_t> nextTextureId{1};
} // namespace

// The size is read before the image is moved away, which relies on width_ and height_ being
// declared ahead of image_.
Texture::Texture(Bitmap image, std::string name)
    : width_(image.width()), height_(image.height()), image_(std::move(image)), name_(std::move(name)),
      id_(nextTextureId++) {}

std::shared_ptr<Texture> Texture::coverage(int width, int height, std::string name) {
    auto t = std::make_shared<Texture>(Bitmap(), std::move(name));
    t->resetCoverage(width, height);
    return t;
}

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
    format_ = PixelFormat::Rgba8;
    width_ = image.width();
    height_ = image.height();
    image_ = std::move(image);
    coverage_ = {};
    wholeVersion_ = ++version_;
    changeCount_ = 0;
}

uint8_t Texture::coverageAt(int x, int y) const {
    if (format_ != PixelFormat::Coverage8 || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    // Rows are stored from the bottom, so y is flipped: with height 4, y = 0 reads stored row 3.
    return coverage_[static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture::resetCoverage(int width, int height) {
    format_ = PixelFormat::Coverage8;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    image_ = Bitmap();
    coverage_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    wholeVersion_ = ++version_;
    changeCount_ = 0;
}

void Texture::rowsChanged(int bottom, int top) {
    bottom = std::clamp(bottom, 0, height_);
    top = std::clamp(top, bottom, height_);
    ++version_;
    // With all eight slots full, the oldest change makes room for the new one.
    if (changeCount_ == changes_.size()) {
        std::move(changes_.begin() + 1, changes_.end(), changes_.begin());
        --changeCount_;
    }
    changes_[changeCount_++] = {version_, bottom, top};
}

std::optional<std::pair<int, int>> Texture::rowsChangedSince(uint64_t version) const {
    if (format_ != PixelFormat::Coverage8 || version < wholeVersion_)
        return std::nullopt;
    // Every version after `version` must be one of the remembered changes.
    std::size_t first = changeCount_;
    while (first > 0 && changes_[first - 1].version > version)
        --first;
    // Nine row changes after version 1 lead to version 10, with 3 to 10 remembered. Asked since 1,
    // this finds 8 entries against 10 - 1 = 9, so one was lost.
    if (changeCount_ - first != version_ - version)
        return std::nullopt;
    std::pair<int, int> rows{height_, 0};
    for (std::size_t i = first; i < changeCount_; ++i) {
        rows.first = std::min(rows.first, changes_[i].bottom);
        rows.second = std::max(rows.second, changes_[i].top);
    }
    // No newer change, or only empty ranges, comes out as {0, 0}: nothing to upload.
    if (rows.first >= rows.second)
        rows = {0, 0};
    return rows;
}

RenderTexture::RenderTexture(int width, int height) : width_(width), height_(height), id_(nextTextureId++) {}

} // namespace eng
