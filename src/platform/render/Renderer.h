#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Bitmap.h"
#include "platform/render/RenderFrame.h"

namespace eng {

/// Draws frames: every camera pass (by depth), their post-render hooks, then the UI. The GL
/// renderer draws; the null renderer draws nothing but keeps the same bookkeeping. Main thread.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Screen size in pixels for this frame (the window's drawable size).
    virtual void setScreenSize(int width, int height) = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;

    virtual void render(const RenderFrame& frame) = 0;
    /// The finished frame's pixels (after the UI), rows from the top.
    virtual Bitmap capture() = 0;
    /// A render target's pixels, rows from the top.
    virtual Bitmap readPixels(const RenderTexture& target) = 0;

    /// Full-image copy that rescales to the destination, sampling with the source's filter mode.
    /// A null destination is the screen: inside a post-render hook, the camera's viewport.
    virtual void blit(RenderTexture& source, RenderTexture* destination) = 0;
    /// A pooled render target of that size; give it back with releaseTemporary.
    std::shared_ptr<RenderTexture> getTemporary(int width, int height);
    void releaseTemporary(const std::shared_ptr<RenderTexture>& target);
    /// Temporaries handed out and not yet given back.
    int temporariesInUse() const { return inUse_; }

    const RenderStats& stats() const { return stats_; }
    /// Whether frames really reach pixels (false for the null renderer).
    virtual bool draws() const = 0;
    /// Waits until everything drawn so far is finished (frame timing in benchmarks).
    virtual void finish() {}

protected:
    /// The frame's cameras in drawing order: by depth, ties in list order. Valid while the frame
    /// is, and until the next call.
    const std::vector<const CameraPass*>& camerasByDepth(const RenderFrame& frame);

    RenderStats stats_;

private:
    std::vector<const CameraPass*> order_;
    std::vector<std::shared_ptr<RenderTexture>> pool_;
    int inUse_ = 0;
};

} // namespace eng
