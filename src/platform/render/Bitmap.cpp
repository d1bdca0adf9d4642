/*
 * Keeps an image as tightly packed 8-bit RGBA in one byte vector and moves it between image files,
 * PNG bytes and float colours. Pixel (x, y) starts at byte (y * width + x) * 4, and the accessors,
 * the encoder, the row flip and the comparisons rely on that, so the vector must stay width *
 * height * 4 bytes long. Decoding asks stb_image for four channels whatever the source holds. When
 * it fails, the caller gets false and a reason, and the output image keeps its old content.
 */
#include "platform/render/Bitmap.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace eng {

namespace {
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
} // namespace

Bitmap::Bitmap(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4) {
    const uint8_t texel[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4)
        std::memcpy(&pixels_[i], texel, 4);
}

bool Bitmap::loadPng(const std::filesystem::path& path, Bitmap& out, BitmapError& error) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = {path.string(), why ? why : "cannot read image"};
        return false;
    }
    out.width_ = w;
    out.height_ = h;
    out.pixels_.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    // The buffer belongs to stb_image, so it is released here once its bytes are copied.
    stbi_image_free(data);
    return true;
}

bool Bitmap::decodePng(const std::vector<uint8_t>& bytes, Bitmap& out, std::string& reason) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        reason = why ? why : "cannot decode image";
        return false;
    }
    out.width_ = w;
    out.height_ = h;
    out.pixels_.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

std::vector<uint8_t> Bitmap::encodePng() const {
    std::vector<uint8_t> out;
    if (empty())
        return out;
    // The lambda captures nothing, so it converts to the plain function pointer stb wants; the
    // vector travels through ctx. Appending keeps the bytes in order however many pieces they come
    // in.
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    stbi_write_png_to_func(sink, &out, width_, height_, 4, pixels_.data(), width_ * 4);
    return out;
}

// The caller keeps x and y inside the image.
Rgba Bitmap::at(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Bitmap::set(int x, int y, Rgba c) {
    uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Bitmap::flipVertically() {
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // With an odd height the middle row stays put: height 5 swaps rows 0 and 4, then 1 and 3.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &pixels_[static_cast<std::size_t>(y) * row];
        uint8_t* b = &pixels_[static_cast<std::size_t>(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

double Bitmap::meanDifference(const Bitmap& a, const Bitmap& b) {
    if (a.width_ != b.width_ || a.height_ != b.height_)
        return std::numeric_limits<double>::infinity();
    if (a.pixels_.empty())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels_.size(); ++i)
        sum += std::abs(static_cast<int>(a.pixels_[i]) - static_cast<int>(b.pixels_[i]));
    // Divides by the number of bytes, alpha included: one pixel that differs by 10 in red alone
    // gives 2.5.
    return sum / static_cast<double>(a.pixels_.size());
}

double Bitmap::differingShare(const Bitmap& a, const Bitmap& b, int threshold) {
    if (a.width_ != b.width_ || a.height_ != b.height_)
        return 1.0;
    if (a.pixels_.empty())
        return 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels_.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(static_cast<int>(a.pixels_[i + c]) - static_cast<int>(b.pixels_[i + c])));
        // The comparison is strict: with a threshold of 8, a difference of 8 does not count and 9
        // does.
        if (worst > threshold)
            ++differing;
    }
    return static_cast<double>(differing) / static_cast<double>(a.pixels_.size() / 4);
}

std::size_t Bitmap::distinctColours() const {
    std::unordered_set<uint32_t> seen;
    // Packs red, green and blue into 24 bits and leaves alpha out, so pixels that differ in alpha
    // alone count once.
    for (std::size_t i = 0; i < pixels_.size(); i += 4)
        seen.insert(pixels_[i] | (pixels_[i + 1] << 8) | (static_cast<uint32_t>(pixels_[i + 2]) << 16));
    return seen.size();
}

} // namespace eng
