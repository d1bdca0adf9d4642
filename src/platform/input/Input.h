#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/ActionMap.h"
#include "platform/input/InputAxis.h"
#include "platform/input/InputTap.h"
#include "platform/input/InputTypes.h"

namespace eng {

/// The frame's view of keys, touches, axes and gamepad. Events are queued as they arrive and
/// applied together at beginFrame(), so everything a frame reads is stable during that frame.
/// Main thread only.
class Input {
public:
    /// Comes with "Horizontal" (arrows, A/D, left stick x) and "Vertical" (arrows, W/S, stick y).
    Input();

    /// Queues a raw event for the next beginFrame().
    void push(const InputEvent& event);
    /// Queues frames of scripted input; each beginFrame() consumes one.
    void script(std::vector<ScriptedFrame> frames);
    /// Frames of scripted input still waiting.
    std::size_t scriptedFramesLeft() const { return script_.size(); }
    /// Holds an axis at a value until cleared with std::nullopt (the auto-player steers this way).
    void setAxisOverride(const std::string& name, std::optional<float> value);
    /// Sees (or replaces) each frame's events as they are applied; nullptr for none. Not owned.
    void setTap(InputTap* tap) { tap_ = tap; }

    /// Applies queued events; updates touch phases, key edges and axes. Deltas in seconds.
    void beginFrame(float scaledDelta, float unscaledDelta);

    /// Touches of this frame in finger-id order; valid until the next beginFrame().
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }

    bool getKey(Key key) const { return held_[index(key)]; }
    bool getKeyDown(Key key) const { return down_[index(key)]; }
    bool getKeyUp(Key key) const { return up_[index(key)]; }
    bool anyKeyDown() const;
    /// Takes this frame's key and gamepad presses and releases away from everything that reads
    /// input after this call (a modal screen over the game uses them up).
    void swallowKeyPresses();

    bool getButton(GamepadButton b) const { return padHeld_[static_cast<std::size_t>(b)]; }
    bool getButtonDown(GamepadButton b) const { return padDown_[static_cast<std::size_t>(b)]; }
    /// The first key (in key order) and the first gamepad button pressed this frame: what a
    /// rebinding screen waits for.
    std::optional<Key> firstKeyDown() const;
    std::optional<GamepadButton> firstButtonDown() const;
    /// The left stick, each axis in -1..1 (y up), as last reported.
    Vec2 leftStick() const { return {padAxes_[0], padAxes_[1]}; }
    /// Whether a gamepad was connected this frame.
    bool gamepadConnected() const { return padConnected_; }

    /// Named actions bound to keys and gamepad buttons; the game defines them.
    ActionMap& actions() { return actions_; }
    const ActionMap& actions() const { return actions_; }
    /// Any of the action's keys or buttons pressed this frame; false for an unknown action.
    bool getActionDown(std::string_view action) const;
    /// Any of them held.
    bool getAction(std::string_view action) const;

    /// Smoothed value in [-1, 1]; an unknown name reads 0.
    float getAxis(const std::string& name) const;
    /// -1, 0 or +1; an unknown name reads 0.
    float getAxisRaw(const std::string& name) const;
    /// Adds or replaces an axis by its name.
    void defineAxis(InputAxisSettings settings);

    /// Mouse wheel steps this frame (x right, y away from the user).
    Vec2 wheelDelta() const { return wheel_; }
    /// Last known mouse or first-finger position, pixels bottom-left; none before any pointer input.
    std::optional<Vec2> pointerPosition() const { return pointer_; }

private:
    struct Finger {
        Touch touch;
        int64_t source = 0;
        bool pendingEnd = false;
        TouchPhase pendingPhase = TouchPhase::Ended;
        Vec2 pendingPosition;
    };
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    void apply(const InputEvent& e);
    Finger* findFinger(int64_t source);
    int freeFingerId() const;
    void releaseAll();

    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static constexpr std::size_t kButtons = static_cast<std::size_t>(GamepadButton::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::array<bool, kButtons> padHeld_{}, padDown_{};
    std::array<float, 4> padAxes_{};
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<InputEvent> queue_;
    std::vector<std::pair<std::string, float>> frameAxes_;
    InputTap* tap_ = nullptr;
    std::deque<ScriptedFrame> script_;
    std::vector<InputAxis> axes_;
    ActionMap actions_;
    std::map<std::string, float> frameOverrides_;
    std::map<std::string, float> heldOverrides_;
    std::optional<Vec2> pointer_;
    Vec2 wheel_;
    bool padConnected_ = false;
};

} // namespace eng
