#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"

namespace eng {

/// Keyboard keys by their meaning on a US layout (scan codes: the key in that place).
enum class Key : uint16_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Left, Right, Up, Down, Space, Enter, Escape, Backspace, Tab, LeftShift, RightShift, LeftCtrl, RightCtrl,
    PageUp, PageDown,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class GamepadButton : uint8_t {
    South, East, West, North, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

/// Began: down this frame. Moved / Stationary: down, with or without movement this frame.
/// Ended / Canceled: final; the touch is gone the frame after.
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger (or the mouse acting as one). Positions in pixels, origin bottom-left, y up.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    /// Movement since the previous frame, in pixels.
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

/// A raw input happening, already in engine terms. Pointer sources are opaque: a touch-screen
/// finger or the mouse (`kMousePointer`); Input maps them to small finger ids.
struct InputEvent {
    enum class Type : uint8_t {
        KeyDown, KeyUp,
        PointerDown, PointerMove, PointerUp, PointerCancel,
        /// The mouse moving without a button held (hover).
        PointerHover,
        GamepadAxis, GamepadButtonDown, GamepadButtonUp,
        /// The window lost the input focus: held keys and touches are released.
        FocusLost,
        /// Mouse wheel turned: `position` holds the steps (x right, y away from the user).
        Wheel,
        /// A gamepad was plugged in (or was there when the program started).
        GamepadConnected,
    };
    static constexpr int64_t kMousePointer = -1;

    Type type = Type::KeyDown;
    Key key = Key::Unknown;
    int64_t pointer = kMousePointer;
    Vec2 position;
    /// Gamepad axis index (0 left stick x, 1 left stick y) and its value in -1..1.
    int axis = 0;
    float value = 0;
    GamepadButton button = GamepadButton::South;

    static InputEvent keyDown(Key k) { InputEvent e; e.type = Type::KeyDown; e.key = k; return e; }
    static InputEvent keyUp(Key k) { InputEvent e; e.type = Type::KeyUp; e.key = k; return e; }
    static InputEvent pointerDown(Vec2 p, int64_t source = kMousePointer) { return pointerEvent(Type::PointerDown, p, source); }
    static InputEvent pointerMove(Vec2 p, int64_t source = kMousePointer) { return pointerEvent(Type::PointerMove, p, source); }
    static InputEvent pointerUp(Vec2 p, int64_t source = kMousePointer) { return pointerEvent(Type::PointerUp, p, source); }
    static InputEvent pointerCancel(int64_t source = kMousePointer) { return pointerEvent(Type::PointerCancel, {}, source); }
    static InputEvent pointerHover(Vec2 p) { return pointerEvent(Type::PointerHover, p, kMousePointer); }
    static InputEvent wheel(Vec2 steps) {
        InputEvent e; e.type = Type::Wheel; e.position = steps; return e;
    }
    static InputEvent gamepadAxis(int axis, float value) {
        InputEvent e; e.type = Type::GamepadAxis; e.axis = axis; e.value = value; return e;
    }

private:
    static InputEvent pointerEvent(Type t, Vec2 p, int64_t source) {
        InputEvent e; e.type = t; e.position = p; e.pointer = source; return e;
    }
};

/// What a test or the auto-player feeds in for one frame: events as if they had just happened,
/// and axis values that override the smoothed axes for that frame.
struct ScriptedFrame {
    std::vector<InputEvent> events;
    std::vector<std::pair<std::string, float>> axes;
};

} // namespace eng
