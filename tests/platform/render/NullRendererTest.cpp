/*
 * Runs a frame whose camera has a post-render hook, then exercises the pool of temporary textures
 * on its own. The hook borrows a temporary by size, blits the source through it to the destination
 * and gives it back. The tests count the blits and the temporaries still out.
 */
#include <gtest/gtest.h>

#include "platform/render/NullRenderer.h"

namespace eng {
namespace {

TEST(NullRenderer, RunsPostRenderHooksWithTheViewportSizedSource) {
    NullRenderer r(1000, 750);
    RenderFrame frame;
    CameraPass cam;
    cam.viewport = {0, 0.02f, 1, 0.96f};
    cam.clearColour = Rgba(0, 0, 1, 1);
    int calls = 0;
    cam.postRender = [&](Renderer& renderer, RenderTexture& src, RenderTexture* dst) {
        ++calls;
        EXPECT_EQ(src.width(), 1000);
        // 750 * 0.96 = 720: the source is as large as the viewport, not the screen.
        EXPECT_EQ(src.height(), 720);
        EXPECT_EQ(dst, nullptr);
        auto low = renderer.getTemporary(250, 180);
        src.filterMode = FilterMode::Point;
        renderer.blit(src, low.get());
        renderer.blit(*low, dst);
        renderer.releaseTemporary(low);
    };
    frame.cameras.push_back(cam);
    r.render(frame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.blitCount(), 2);
    EXPECT_EQ(r.temporariesInUse(), 0);
    Bitmap shot = r.capture();
    EXPECT_EQ(shot.width(), 1000);
    EXPECT_EQ(shot.at(10, 10), Rgba(0, 0, 1, 1));
    EXPECT_EQ(shot.at(999, shot.height() - 1), Rgba(0, 0, 1, 1)); // the fill reaches the last texel
}

TEST(NullRenderer, TemporariesAreReusedBySize) {
    NullRenderer r;
    auto a = r.getTemporary(64, 32);
    RenderTexture* raw = a.get();
    a->filterMode = FilterMode::Point;
    r.releaseTemporary(a);
    auto b = r.getTemporary(64, 32);
    EXPECT_EQ(b.get(), raw);
    EXPECT_EQ(b->filterMode, FilterMode::Bilinear); // handed out fresh
    // A size below 1 is raised to 1.
    auto c = r.getTemporary(0, -5);
    EXPECT_EQ(c->width(), 1);
    // b and c are still out; a went back before b took its texture.
    EXPECT_EQ(r.temporariesInUse(), 2);
}

} // namespace
} // namespace eng
