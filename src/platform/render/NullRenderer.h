#pragma once

#include "platform/render/Renderer.h"

namespace eng {

/// Draws nothing. Cameras, post-render hooks (with a source target of the viewport's pixel size),
/// copies and captures still happen, so headless runs exercise the same paths. A capture is the
/// screen in the clear colour of the last camera that cleared it, which is what a frame with
/// nothing drawn looks like.
class NullRenderer final : public Renderer {
public:
    NullRenderer(int width = 1280, int height = 720) : width_(width), height_(height) {}

    void setScreenSize(int width, int height) override;
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    void render(const RenderFrame& frame) override;
    Bitmap capture() override;
    Bitmap readPixels(const RenderTexture& target) override;
    void blit(RenderTexture& source, RenderTexture* destination) override;
    bool draws() const override { return false; }

    /// Copies made since construction.
    int blitCount() const { return blits_; }

private:
    int width_, height_;
    Rgba screenColour_ = Rgba::black();
    int blits_ = 0;
};

} // namespace eng
