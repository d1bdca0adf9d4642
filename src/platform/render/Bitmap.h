#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Rgba.h"

namespace eng {

/// Why an image could not be read or written.
struct BitmapError {
    std::string file;
    std::string reason;
};

/// 8-bit RGBA pixels, rows from the top. Plain value type.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Rgba fill = Rgba::clear());

    /// Reads a PNG (or any format stb_image knows) as RGBA.
    static bool loadPng(const std::filesystem::path& path, Bitmap& out, BitmapError& error);
    /// The image as PNG file bytes.
    std::vector<uint8_t> encodePng() const;
    /// PNG bytes back into an image (tests, the screenshot check).
    static bool decodePng(const std::vector<uint8_t>& bytes, Bitmap& out, std::string& reason);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);
    void flipVertically();

    /// Mean absolute difference per channel in 0..255; infinite when the sizes differ.
    static double meanDifference(const Bitmap& a, const Bitmap& b);
    /// Share of pixels whose largest channel difference exceeds `threshold` (0..255).
    static double differingShare(const Bitmap& a, const Bitmap& b, int threshold);
    /// Number of distinct RGB values (a blank image has 1).
    std::size_t distinctColours() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace eng
