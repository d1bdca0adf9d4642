#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Window.h"

namespace eng {
namespace {


SDL_Event key(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    return e;
}

// Its own window, so the shared test window keeps its size whatever fullscreen does here.
TEST(WindowEvents, FullscreenFocusLossInputAndQuit) {
    Log log;
    log.setQuiet(true);
    WindowOptions o;
    o.offscreen = true;
    o.width = 200;
    o.height = 100;
    std::string error;
    // Kept to the end of the process, as the GL test context explains.
    static Window* window_ = Window::create(o, log, error).release();
    ASSERT_TRUE(window_) << error;
    EXPECT_EQ(window_->width(), 200);
    Input input;
    int lost = 0;
    window_->setFocusLostCallback([&] { ++lost; });

    SDL_Event d = key(SDL_SCANCODE_D);
    SDL_PushEvent(&d);
    ASSERT_TRUE(window_->pumpEvents(input));
    input.beginFrame(1.0f / 60, 1.0f / 60);
    EXPECT_TRUE(input.getKey(Key::D));

    bool before = window_->fullscreen();
    SDL_Event f11 = key(SDL_SCANCODE_F11);
    SDL_PushEvent(&f11);
    window_->pumpEvents(input);
    EXPECT_NE(window_->fullscreen(), before);
    window_->toggleFullscreen();
    window_->pumpEvents(input);
    EXPECT_EQ(window_->fullscreen(), before);
    // Out of fullscreen the picture is the window's own size again, not the screen's.
    EXPECT_EQ(window_->width(), 200);
    EXPECT_EQ(window_->height(), 100);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    window_->pumpEvents(input);
    input.beginFrame(1.0f / 60, 1.0f / 60);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(input.getKey(Key::D)); // nothing stays held across a focus loss

    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&minimised);
    window_->pumpEvents(input);
    EXPECT_EQ(lost, 2);

    EXPECT_FALSE(window_->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window_->pumpEvents(input));
    EXPECT_TRUE(window_->quitRequested());
}

} // namespace
} // namespace eng
