/*
 * Walks a frame as a drawing renderer would, but keeps only counts, the screen's clear colour and
 * the hook calls. render() updates the state that capture() later reads.
 */
#include "platform/render/NullRenderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

void NullRenderer::setScreenSize(int width, int height) {
    // At least one pixel each way, so later captures and viewport sizes have a real screen to work
    // from.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void NullRenderer::render(const RenderFrame& frame) {
    stats_ = {};
    for (const CameraPass* cam : camerasByDepth(frame)) {
        ++stats_.cameras;
        // A gradient reads as its bottom colour: the null screen is one colour.
        if (!cam->target && (cam->clear == ClearMode::Colour || cam->clear == ClearMode::Gradient))
            screenColour_ = cam->clearColour;
        if (cam->postRender) {
            int tw = cam->target ? cam->target->width() : width_;
            int th = cam->target ? cam->target->height() : height_;
            // The viewport is a fraction of the target or screen: width 0.5 of 1280 gives a
            // 640-pixel source.
            auto source = getTemporary(static_cast<int>(std::lround(cam->viewport.width * static_cast<float>(tw))),
                                       static_cast<int>(std::lround(cam->viewport.height * static_cast<float>(th))));
            // A null destination stands for the screen. The source is released straight after the
            // hook, so the hook must not hold on to it.
            cam->postRender(*this, *source, cam->target.get());
            releaseTemporary(source);
        }
    }
    stats_.meshes = static_cast<int>(frame.meshes.size());
    stats_.uiRects = static_cast<int>(frame.ui.size());
}

// Alpha is forced to 1, whatever the clear colour's own alpha.
Bitmap NullRenderer::capture() { return Bitmap(width_, height_, Rgba(screenColour_.r, screenColour_.g, screenColour_.b, 1)); }

Bitmap NullRenderer::readPixels(const RenderTexture& target) { return Bitmap(target.width(), target.height()); }

// Unlike stats_, this count is not reset by render().
void NullRenderer::blit(RenderTexture&, RenderTexture*) { ++blits_; }

} // namespace eng
