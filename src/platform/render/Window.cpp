/*
 * Opens an SDL window with an OpenGL 3.3 core context, feeds SDL's events to the engine's input
 * and presents frames. create brings up video, window and context in that order and takes down
 * what it has started when a step fails; the destructor releases the same things in reverse. A
 * program's loop alternates pumpEvents, which acts on window and gamepad events and passes
 * translated input on, with swap. The size, swap interval and fullscreen calls all work on the one
 * SDL window held in Impl.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/input/detail/SdlEvents.h"

namespace eng {

// Holds the SDL handles so that the header needs no SDL types. Impl has no destructor of its own:
// ~Window releases the handles, and until a Window exists create must do so by hand on each
// failure.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::vector<SDL_GameController*> pads;
    bool gamepads = false, gamepadsTried = false;
    // The windowed size before fullscreen: without a window manager to restore it, leaving
    // fullscreen would keep the screen's size.
    int windowedWidth = 0, windowedHeight = 0;
};

std::unique_ptr<Window> Window::create(const WindowOptions& options, Log& log, std::string& error) {
    if (options.offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Gamepads start after the first frame is shown (swap): their scan of the devices is work
    // the first frame does not need.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // The message is copied before any clean-up call, because later SDL calls may replace what
        // SDL_GetError returns.
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    // With ALLOW_HIGHDPI the drawable can have more pixels than the window has units: at a scale
    // of 2, a 1280x720 window draws 2560x1440.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        // Balances the SDL_InitSubSystem above; SDL counts these calls, so each start needs one
        // quit.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(impl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // setVsync and glDescription below both act on the current context, so it is made current
    // first.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // The constructor is private, which rules out std::make_unique. From here on ~Window does the
    // clean-up.
    std::unique_ptr<Window> w(new Window(std::move(impl)));
    w->setVsync(options.vsync);
    w->fullscreen_ = options.fullscreen;
    log.line("video: " + w->glDescription() + ", " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
             (options.offscreen ? " offscreen" : ""));
    return w;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Pads are closed before their subsystem quits, and the context goes before the window it was made
// for. The gamepad subsystem is quit only if swap managed to start it.
Window::~Window() {
    for (SDL_GameController* pad : impl_->pads)
        SDL_GameControllerClose(pad);
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    if (impl_->gamepads)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Needs the context to be current. glGetString returns null on an error, and a std::string must
// not be built from null, hence the "?".
std::string Window::glDescription() const {
    auto str = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + str(GL_VERSION) + " on " + str(GL_RENDERER);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void Window::setVsync(bool on) {
    // Kept apart from the swap interval because swap reads it to decide whether to wait with
    // glFinish.
    vsync_ = on;
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (on && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    if (!on)
        SDL_GL_SetSwapInterval(0);
}

// The windowed size is read before the switch, while the window still has it. A window created
// fullscreen has no remembered size: both fields are 0, and the first switch back leaves the size
// to SDL.
void Window::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (fullscreen_)
        SDL_GetWindowSize(impl_->window, &impl_->windowedWidth, &impl_->windowedHeight);
    SDL_SetWindowFullscreen(impl_->window, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen_ && impl_->windowedWidth > 0 && impl_->windowedHeight > 0)
        SDL_SetWindowSize(impl_->window, impl_->windowedWidth, impl_->windowedHeight);
}

// Empties the whole queue even after a quit event. quit_ is never reset here, so later calls
// return false too.
bool Window::pumpEvents(Input& input) {
    detail::SdlViewport vp;
    SDL_GetWindowSize(impl_->window, &vp.windowWidth, &vp.windowHeight);
    SDL_GL_GetDrawableSize(impl_->window, &vp.drawableWidth, &vp.drawableHeight);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Refreshed in the middle of the loop, so events after the resize in the same
                // batch are translated with the new sizes.
                SDL_GetWindowSize(impl_->window, &vp.windowWidth, &vp.windowHeight);
                SDL_GL_GetDrawableSize(impl_->window, &vp.drawableWidth, &vp.drawableHeight);
            } else if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
                       focusLost_) {
                // Minimising and losing the focus both lead here, so one minimise can call the
                // callback twice. The test for an empty callback matters: calling an empty
                // std::function throws.
                focusLost_();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && focusGained_) {
                focusGained_();
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are skipped, otherwise holding F11 would flip the mode again and again.
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
                toggleFullscreen();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, which is what SDL_GameControllerOpen
            // takes. A pad that cannot be opened is neither kept nor announced.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                impl_->pads.push_back(pad);
                InputEvent connected;
                connected.type = InputEvent::Type::GamepadConnected;
                input.push(connected);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // `which` is the joystick instance id here, not the device index.
            std::erase_if(impl_->pads, [&](SDL_GameController* pad) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which)
                    return false;
                // Closed inside the predicate, just before erase_if drops the pointer, so ~Window
                // does not close it a second time.
                SDL_GameControllerClose(pad);
                return true;
            });
            // Let go of whatever the pad held, as on focus loss.
            {
                InputEvent released;
                released.type = InputEvent::Type::GamepadAxis;
                released.axis = 0;
                input.push(released);
                released.axis = 1;
                input.push(released);
                released.type = InputEvent::Type::GamepadButtonUp;
                // Which buttons the pad held is not tracked here, so a button-up goes out for each
                // value below Count.
                for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
                    released.button = static_cast<GamepadButton>(b);
                    input.push(released);
                }
            }
            break;
        default:
            break;
        }
        // Events handled in the switch come through here as well; those that translateSdlEvent
        // turns down are dropped.
        InputEvent out;
        if (detail::translateSdlEvent(e, vp, out))
            input.push(out);
    }
    return !quit_;
}

bool Window::pumpEvents(World& world) {
    bool running = pumpEvents(world.system<InputSystem>().input());
    // Read after the events are handled, so a resize in this batch already counts.
    world.system<RenderSystem>().setScreenSize(width(), height());
    return running;
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
    swapped_ = std::chrono::steady_clock::now();
    // With vsync a driver may queue frames and return at once: the next frames would read their
    // input one or more refreshes before they are shown. Waiting here until this one is handed
    // to the display keeps at most the frame being drawn between a press and the screen.
    if (vsync_)
        glFinish();
    // Pads already plugged in arrive as device-added events at the next pump.
    if (!impl_->gamepadsTried) {
        // Set before the attempt, so a failed start is not repeated at each frame.
        impl_->gamepadsTried = true;
        impl_->gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
}

} // namespace eng
