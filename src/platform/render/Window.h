#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Vec2.h"

namespace eng {

class Input;
class Log;
class World;

struct WindowOptions {
    std::string title = "Game";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
    /// A real GL context with no window on screen (SDL's offscreen driver over EGL): screenshots
    /// on a machine without a display.
    bool offscreen = false;
};

/// The SDL window and its OpenGL 3.3 core context (loaded through libepoxy). One per process;
/// main thread only. The context lives as long as this object, so GL resources (the renderer)
/// must go first.
class Window {
public:
    /// Null with `error` set when SDL or the GL context cannot be started.
    static std::unique_ptr<Window> create(const WindowOptions& options, Log& log, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every pending SDL event: window events here (resize, F11 fullscreen, focus loss,
    /// close), input events forwarded to `input`. Returns false once the user asked to quit.
    bool pumpEvents(Input& input);
    /// The same for a world: input into its InputSystem, and the drawable size into its
    /// RenderSystem (so cameras and the UI follow a resize in this frame). Call before
    /// World::frame, so input is read at the start of the frame.
    bool pumpEvents(World& world);
    /// Presents the finished frame (waits for vsync when on, and then for the frame to be handed
    /// to the display, so no frames queue up ahead of the input). Gamepads start after the first.
    void swap();
    /// When the last swap itself returned, before the wait for the display (start-up measures).
    std::chrono::steady_clock::time_point swapped() const { return swapped_; }

    /// Drawable size in pixels (differs from the window size on high-density screens).
    int width() const;
    int height() const;
    void toggleFullscreen();
    void setFullscreen(bool on) {
        if (on != fullscreen_)
            toggleFullscreen();
    }
    /// Waits for the display's refresh at each swap (adaptive where the driver has it), or not.
    void setVsync(bool on);
    bool fullscreen() const { return fullscreen_; }
    /// Called (from pumpEvents) when the window loses the input focus: the game pauses here.
    void setFocusLostCallback(std::function<void()> callback) { focusLost_ = std::move(callback); }
    /// Called when the window gets the focus back.
    void setFocusGainedCallback(std::function<void()> callback) { focusGained_ = std::move(callback); }
    /// The user closed the window (or the system asked to quit). F3 and F12 are left to the
    /// program, which reads them from Input.
    bool quitRequested() const { return quit_; }
    /// Vendor and version strings of the GL context, for the log.
    std::string glDescription() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::function<void()> focusLost_, focusGained_;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool quit_ = false;
    std::chrono::steady_clock::time_point swapped_{};
};

} // namespace eng
