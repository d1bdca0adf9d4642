#pragma once

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Window.h"

namespace eng::test {

/// An offscreen GL window and renderer of a fixed size, shared by the tests of one binary.
class GlTestContext : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        log_.setQuiet(true);
        WindowOptions o;
        o.offscreen = true;
        o.width = 320;
        o.height = 180;
        o.vsync = false;
        std::string error;
        window_ = Window::create(o, log_, error).release();
        ASSERT_TRUE(window_) << error;
        renderer_ = GlRenderer::create(error).release();
        ASSERT_TRUE(renderer_) << error;
        renderer_->setScreenSize(window_->width(), window_->height());
    }
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
        // The window (and the GL driver) stays until the process ends: unloading Mesa's driver
        // leaves a few of its own allocations behind, which the leak checker would blame on us.
    }
    GlRenderer& renderer() { return *renderer_; }

    static inline Log log_;
    static inline Window* window_ = nullptr;
    static inline GlRenderer* renderer_ = nullptr;
};

} // namespace eng::test
