/*
 * Turns queued raw events into state that holds for one frame. push() and script() only store
 * input; beginFrame() clears the last frame's edges, ages the touches, adds one scripted frame to
 * the queue, shows the result to the tap and applies the events in order. It then rebuilds the
 * public touch list and advances the axes from whatever is held by that time. The getters read
 * these results, so beginFrame() has to run before them in each frame.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace eng {

Input::Input() {
    InputAxisSettings h;
    h.name = "Horizontal";
    h.negativeKeys = {Key::Left, Key::A};
    h.positiveKeys = {Key::Right, Key::D};
    h.gamepadAxis = 0;
    h.negativeButtons = {GamepadButton::DpadLeft};
    h.positiveButtons = {GamepadButton::DpadRight};
    defineAxis(h);
    InputAxisSettings v;
    v.name = "Vertical";
    v.negativeKeys = {Key::Down, Key::S};
    v.positiveKeys = {Key::Up, Key::W};
    v.gamepadAxis = 1;
    v.negativeButtons = {GamepadButton::DpadDown};
    v.positiveButtons = {GamepadButton::DpadUp};
    defineAxis(v);
}

// Replacing an axis builds a new InputAxis, so its smoothed value starts again from 0. Names stay
// unique, which lets the getters stop at the first match.
void Input::defineAxis(InputAxisSettings settings) {
    for (InputAxis& a : axes_) {
        if (a.settings().name == settings.name) {
            a = InputAxis(std::move(settings));
            return;
        }
    }
    axes_.emplace_back(std::move(settings));
}

void Input::push(const InputEvent& event) { queue_.push_back(event); }

void Input::script(std::vector<ScriptedFrame> frames) {
    for (ScriptedFrame& f : frames)
        script_.push_back(std::move(f));
}

// Takes effect at once, without waiting for beginFrame(), and lasts across frames. The tap is told
// the value as given, before it is clamped to -1..1.
void Input::setAxisOverride(const std::string& name, std::optional<float> value) {
    if (tap_)
        tap_->axisHeld(name, value);
    if (value)
        heldOverrides_[name] = std::clamp(*value, -1.0f, 1.0f);
    else
        heldOverrides_.erase(name);
}

// Skips touches that have ended or are about to end. The same source pressing again therefore
// starts a new touch instead of reviving the old one.
Input::Finger* Input::findFinger(int64_t source) {
    for (Finger& f : fingers_)
        if (f.source == source && !f.pendingEnd && f.touch.phase != TouchPhase::Ended &&
            f.touch.phase != TouchPhase::Canceled)
            return &f;
    return nullptr;
}

// Gives the lowest id not in use. A finished touch keeps its id until the next beginFrame() erases
// it, so two touches in one frame never share an id.
int Input::freeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.touch.fingerId == id; });
        if (!used)
            return id;
    }
}

// Keys that were held report a release in this frame; gamepad buttons have no release edge and
// just stop being held.
void Input::releaseAll() {
    for (std::size_t k = 0; k < kKeys; ++k) {
        if (held_[k])
            up_[k] = true;
        held_[k] = false;
    }
    padHeld_.fill(false);
    padAxes_.fill(0);
    for (Finger& f : fingers_) {
        if (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled)
            continue;
        // A touch that began in this frame must still be seen as began, so its cancel waits for
        // the next beginFrame().
        if (f.touch.phase == TouchPhase::Began) {
            f.pendingEnd = true;
            f.pendingPhase = TouchPhase::Canceled;
            f.pendingPosition = f.touch.position;
        } else {
            f.touch.phase = TouchPhase::Canceled;
        }
    }
    // Drops the smoothed motion at once instead of letting it glide back to 0.
    for (InputAxis& a : axes_)
        a.reset();
}

void Input::apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::KeyDown:
        // Only a change from up to down counts as a press, so a repeated down gives no second
        // edge. A down and an up in one frame leave both edges set and the key not held.
        if (!held_[index(e.key)])
            down_[index(e.key)] = true;
        held_[index(e.key)] = true;
        break;
    case T::KeyUp:
        if (held_[index(e.key)])
            up_[index(e.key)] = true;
        held_[index(e.key)] = false;
        break;
    case T::PointerDown: {
        pointer_ = e.position;
        if (Finger* f = findFinger(e.pointer)) {
            // A down without the up in between (lost event): treat as movement.
            f->touch.deltaPosition += e.position - f->touch.position;
            f->touch.position = e.position;
            break;
        }
        // Phase stays Began for the whole frame, even if moves follow, because a move only turns
        // Stationary into Moved.
        Finger f;
        f.source = e.pointer;
        f.touch.fingerId = freeFingerId();
        f.touch.position = e.position;
        f.touch.phase = TouchPhase::Began;
        fingers_.push_back(f);
        break;
    }
    case T::PointerMove:
        pointer_ = e.position;
        if (Finger* f = findFinger(e.pointer)) {
            // Deltas add up over several moves in a frame: 10 to 13 and then 13 to 18 gives 8 in
            // total.
            f->touch.deltaPosition += e.position - f->touch.position;
            f->touch.position = e.position;
            if (f->touch.phase == TouchPhase::Stationary)
                f->touch.phase = TouchPhase::Moved;
        }
        break;
    case T::PointerUp:
    case T::PointerCancel: {
        TouchPhase final = e.type == T::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        Vec2 at = e.type == T::PointerUp ? e.position : Vec2{};
        if (e.type == T::PointerUp)
            pointer_ = e.position;
        if (Finger* f = findFinger(e.pointer)) {
            // A cancel event carries no position of its own, so the touch ends where it was last
            // seen.
            if (e.type == T::PointerCancel)
                at = f->touch.position;
            if (f->touch.phase == TouchPhase::Began) {
                // A tap inside one frame still shows as began, then as ended the frame after.
                f->pendingEnd = true;
                // For example, down at (10, 10) and up at (14, 10) in one frame reads as Began at
                // (10, 10), then in the next frame as Ended at (14, 10) with a delta of (4, 0).
                f->pendingPhase = final;
                f->pendingPosition = at;
            } else {
                f->touch.deltaPosition += at - f->touch.position;
                f->touch.position = at;
                f->touch.phase = final;
            }
        }
        break;
    }
    case T::PointerHover:
        pointer_ = e.position;
        break;
    case T::GamepadAxis:
        // An index outside the stored axes is ignored, which keeps the array access in bounds.
        if (e.axis >= 0 && e.axis < static_cast<int>(padAxes_.size()))
            padAxes_[static_cast<std::size_t>(e.axis)] = e.value;
        break;
    case T::GamepadButtonDown:
        if (!padHeld_[static_cast<std::size_t>(e.button)])
            padDown_[static_cast<std::size_t>(e.button)] = true;
        padHeld_[static_cast<std::size_t>(e.button)] = true;
        break;
    case T::GamepadButtonUp:
        padHeld_[static_cast<std::size_t>(e.button)] = false;
        break;
    case T::FocusLost:
        releaseAll();
        break;
    case T::GamepadConnected:
        padConnected_ = true;
        break;
    case T::Wheel:
        wheel_ += e.position;
        break;
    }
}

// Clears the edges only. Held keys and buttons stay held, so getKey(), getAction() and the axes
// still see them.
void Input::swallowKeyPresses() {
    down_.fill(false);
    up_.fill(false);
    padDown_.fill(false);
}

void Input::beginFrame(float scaledDelta, float unscaledDelta) {
    // Edges, the wheel and per-frame overrides describe a single frame, so they go before new
    // events arrive. Held states carry over.
    down_.fill(false);
    up_.fill(false);
    padDown_.fill(false);
    padConnected_ = false;
    frameOverrides_.clear();
    wheel_ = {};

    // Last frame's final touches are gone now; the rest start the frame unmoved.
    std::erase_if(fingers_, [](const Finger& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    for (Finger& f : fingers_) {
        f.touch.deltaPosition = {};
        // A delayed end is delivered here, before new events are applied, and then stays visible
        // for this one frame.
        if (f.pendingEnd) {
            f.touch.deltaPosition = f.pendingPosition - f.touch.position;
            f.touch.position = f.pendingPosition;
            f.touch.phase = f.pendingPhase;
            f.pendingEnd = false;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }

    frameAxes_.clear();
    // Scripted events go behind those already pushed, so they are applied last. A script takes one
    // entry per call, even an entry with no events.
    if (!script_.empty()) {
        ScriptedFrame frame = std::move(script_.front());
        script_.pop_front();
        for (const InputEvent& e : frame.events)
            queue_.push_back(e);
        for (auto& axis : frame.axes)
            frameAxes_.push_back(std::move(axis));
    }
    std::vector<InputEvent> events;
    // The swap empties the queue first, so an event pushed from inside the tap waits for the next
    // frame.
    events.swap(queue_);
    if (tap_)
        tap_->gathered(events, frameAxes_);
    // Clamping comes after the tap, so values it puts in are limited too. If a name appears twice,
    // the last value wins.
    for (auto& [name, value] : frameAxes_)
        frameOverrides_[name] = std::clamp(value, -1.0f, 1.0f);
    for (const InputEvent& e : events)
        apply(e);

    touches_.clear();
    for (const Finger& f : fingers_)
        touches_.push_back(f.touch);
    // Reused ids break arrival order: with fingers 0 and 1 down, lifting 0 and pressing again
    // later puts the new 0 behind 1.
    std::sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });

    for (InputAxis& a : axes_) {
        const InputAxisSettings& s = a.settings();
        auto padHeld = [&](GamepadButton b) { return padHeld_[static_cast<std::size_t>(b)]; };
        bool neg = std::any_of(s.negativeKeys.begin(), s.negativeKeys.end(), [&](Key k) { return held_[index(k)]; }) ||
                   std::any_of(s.negativeButtons.begin(), s.negativeButtons.end(), padHeld);
        bool pos = std::any_of(s.positiveKeys.begin(), s.positiveKeys.end(), [&](Key k) { return held_[index(k)]; }) ||
                   std::any_of(s.positiveButtons.begin(), s.positiveButtons.end(), padHeld);
        // Opposite sides held together cancel out to 0, which lets the axis fall back at its
        // gravity rate.
        int target = (pos ? 1 : 0) - (neg ? 1 : 0);
        // An axis without a stick has index -1, which fails the range check and reads as 0.
        float stick = s.gamepadAxis >= 0 && s.gamepadAxis < static_cast<int>(padAxes_.size())
                          ? padAxes_[static_cast<std::size_t>(s.gamepadAxis)]
                          : 0.0f;
        a.update(target, stick, s.unscaledTime ? unscaledDelta : scaledDelta);
    }
}

// Starts at 1 to pass over Key::Unknown. With several presses in a frame the lowest enum value
// wins, not the earliest press.
std::optional<Key> Input::firstKeyDown() const {
    for (std::size_t k = 1; k < kKeys; ++k)
        if (down_[k])
            return static_cast<Key>(k);
    return std::nullopt;
}

// Starts at 0, since the button enum has no unknown entry and South is a real button.
std::optional<GamepadButton> Input::firstButtonDown() const {
    for (std::size_t b = 0; b < kButtons; ++b)
        if (padDown_[b])
            return static_cast<GamepadButton>(b);
    return std::nullopt;
}

// Reads the press edges, so it turns false once swallowKeyPresses() has run.
bool Input::getActionDown(std::string_view action) const {
    const ActionBinding* a = actions_.find(action);
    if (!a)
        return false;
    return std::any_of(a->keys.begin(), a->keys.end(), [&](Key k) { return down_[index(k)]; }) ||
           std::any_of(a->buttons.begin(), a->buttons.end(),
                       [&](GamepadButton b) { return padDown_[static_cast<std::size_t>(b)]; });
}

bool Input::getAction(std::string_view action) const {
    const ActionBinding* a = actions_.find(action);
    if (!a)
        return false;
    return std::any_of(a->keys.begin(), a->keys.end(), [&](Key k) { return held_[index(k)]; }) ||
           std::any_of(a->buttons.begin(), a->buttons.end(),
                       [&](GamepadButton b) { return padHeld_[static_cast<std::size_t>(b)]; });
}

// Gamepad presses don't count here.
bool Input::anyKeyDown() const { return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; }); }

// A value for this frame beats a held override, which beats the smoothed axis. Overrides also work
// for names that no axis defines.
float Input::getAxis(const std::string& name) const {
    if (auto it = frameOverrides_.find(name); it != frameOverrides_.end())
        return it->second;
    if (auto it = heldOverrides_.find(name); it != heldOverrides_.end())
        return it->second;
    for (const InputAxis& a : axes_)
        if (a.settings().name == name)
            return a.value();
    return 0;
}

// Follows the same precedence as getAxis(). Overrides have no dead zone here: 0.05 reads as 1.
float Input::getAxisRaw(const std::string& name) const {
    auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    if (auto it = frameOverrides_.find(name); it != frameOverrides_.end())
        return sign(it->second);
    if (auto it = heldOverrides_.find(name); it != heldOverrides_.end())
        return sign(it->second);
    for (const InputAxis& a : axes_)
        if (a.settings().name == name)
            return a.raw();
    return 0;
}

} // namespace eng
