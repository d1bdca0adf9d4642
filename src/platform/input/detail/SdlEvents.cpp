/*
 * Translates SDL events into engine input events, one at a time and without keeping state.
 * translateSdlEvent() picks the case, uses the helpers to map keys, buttons and positions, and
 * reports whether there is anything to pass on. Positions come out in drawable pixels with the
 * origin at the bottom left, whether they came from a mouse or a finger.
 */
#include "platform/input/detail/SdlEvents.h"

namespace eng::detail {

// Letters, the digits 1 to 9 and F1 to F12 are consecutive in both enums, so an offset is enough:
// SDL_SCANCODE_C is 2 past A and gives Key::C. Reordering those runs in Key would break this.
Key keyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
    // SDL places 0 after 9 while Key places Num0 before Num1, so 0 can't join the range above.
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    default: return Key::Unknown;
    }
}

namespace {

// Mouse events use window units, which differ from drawable pixels on high-density screens. With
// an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1100) after scaling and
// flipping y.
Vec2 mousePixels(int x, int y, const SdlViewport& vp) {
    // A window size of 0 counts as 1 to avoid dividing by zero.
    float sx = static_cast<float>(vp.drawableWidth) / static_cast<float>(vp.windowWidth > 0 ? vp.windowWidth : 1);
    float sy = static_cast<float>(vp.drawableHeight) / static_cast<float>(vp.windowHeight > 0 ? vp.windowHeight : 1);
    return {static_cast<float>(x) * sx, static_cast<float>(vp.drawableHeight) - static_cast<float>(y) * sy};
}

// SDL gives finger positions as fractions of the window, so no window size is needed: (0.25, 0.25)
// on 1600x1200 becomes (400, 900).
Vec2 fingerPixels(float x, float y, const SdlViewport& vp) {
    return {x * static_cast<float>(vp.drawableWidth), (1.0f - y) * static_cast<float>(vp.drawableHeight)};
}

// On false, `out` is left unwritten, so the caller must check the result before reading it.
bool padButton(uint8_t sdl, GamepadButton& out) {
    switch (sdl) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; return true;
    default: return false;
    }
}

} // namespace

// Returns false for events the engine doesn't use, and then leaves `out` as it was.
bool translateSdlEvent(const SDL_Event& e, const SdlViewport& vp, InputEvent& out) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // SDL repeats key-down events while a key is held; only the first one is a real press.
        if (e.type == SDL_KEYDOWN && e.key.repeat)
            return false;
        Key k = keyFromScancode(e.key.keysym.scancode);
        if (k == Key::Unknown)
            return false;
        out = e.type == SDL_KEYDOWN ? InputEvent::keyDown(k) : InputEvent::keyUp(k);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can also report touches as mouse events under this id. Finger events are handled
        // below, so taking both would count a touch twice. Only the left button acts as a finger.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            return false;
        out = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::pointerDown(mousePixels(e.button.x, e.button.y, vp))
                                            : InputEvent::pointerUp(mousePixels(e.button.x, e.button.y, vp));
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        // Without the left button there is no touch to move, so the motion is sent as hover, which
        // only updates the pointer position.
        out = (e.motion.state & SDL_BUTTON_LMASK) ? InputEvent::pointerMove(mousePixels(e.motion.x, e.motion.y, vp))
                                                  : InputEvent::pointerHover(mousePixels(e.motion.x, e.motion.y, vp));
        return true;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        // With flipped scrolling SDL reports the opposite sign, so (0, 1) becomes (0, -1) to keep
        // one meaning for the direction.
        float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out = InputEvent::wheel({static_cast<float>(e.wheel.x) * dir, static_cast<float>(e.wheel.y) * dir});
        return true;
    }
    case SDL_FINGERDOWN:
        // SDL's finger id serves as the pointer source, so down, motion and up of one finger find
        // the same touch in Input.
        out = InputEvent::pointerDown(fingerPixels(e.tfinger.x, e.tfinger.y, vp), static_cast<int64_t>(e.tfinger.fingerId));
        return true;
    case SDL_FINGERMOTION:
        out = InputEvent::pointerMove(fingerPixels(e.tfinger.x, e.tfinger.y, vp), static_cast<int64_t>(e.tfinger.fingerId));
        return true;
    case SDL_FINGERUP:
        out = InputEvent::pointerUp(fingerPixels(e.tfinger.x, e.tfinger.y, vp), static_cast<int64_t>(e.tfinger.fingerId));
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        // Triggers and the right stick are dropped.
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
            return false;
        float v = static_cast<float>(e.caxis.value) / 32767.0f;
        // The raw range is uneven: -32768 / 32767 falls just below -1 and is clamped, while 32767
        // gives exactly 1.
        v = v < -1 ? -1 : v;
        // SDL's stick y grows downwards; engine axes grow upwards.
        bool y = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY;
        // Pushing the stick fully up arrives as -1 and leaves as 1 on axis 1.
        out = InputEvent::gamepadAxis(y ? 1 : 0, y ? -v : v);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        if (!padButton(e.cbutton.button, b))
            return false;
        // Resetting first clears fields left over from whatever event the caller's `out` held
        // before.
        out = InputEvent{};
        out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::GamepadButtonDown : InputEvent::Type::GamepadButtonUp;
        out.button = b;
        return true;
    }
    case SDL_WINDOWEVENT:
        // Lets Input release everything held, since a key let go while another window has the
        // focus may not be reported here.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            out = InputEvent{};
            out.type = InputEvent::Type::FocusLost;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace eng::detail
