#pragma once

#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace eng {

/// The OpenGL 3.3 core renderer. Needs a current context (Window) for its whole life, and must be
/// destroyed before that context. Meshes of one kind with one texture are drawn instanced, so
/// a frame's draw calls grow with the kinds of things on screen, not their number.
class GlRenderer final : public Renderer {
public:
    /// Null with `error` set when the shaders do not build on this driver.
    static std::unique_ptr<GlRenderer> create(std::string& error);
    ~GlRenderer() override;

    void setScreenSize(int width, int height) override;
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    void render(const RenderFrame& frame) override;
    Bitmap capture() override;
    Bitmap readPixels(const RenderTexture& target) override;
    void blit(RenderTexture& source, RenderTexture* destination) override;
    bool draws() const override { return true; }
    void finish() override;
    /// Whether sprites are drawn with their own program yet: from the second frame on. The first
    /// draws them with the mesh program, so a software rasteriser builds less before it shows.
    bool spritesHaveTheirOwnProgram() const;

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    int width_ = 1, height_ = 1;
};

} // namespace eng
