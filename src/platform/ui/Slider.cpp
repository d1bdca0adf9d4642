/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle rectangle.
 * Pointer presses and drags become a share of the slider's rectangle, then a value; every such
 * path ends in setValue(), which limits the value, moves the visuals and then calls the listeners.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace eng {

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue)
        return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// Also works for a range that runs downwards: from 10 to 0, a share of 0.25 gives 7.5, and
// normalizedValue() turns that back into 0.25.
void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

void Slider::setValue(float v) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // std::clamp would let NaN through, and NaN differs even from itself, so each call would count
    // as a change.
    if (std::isnan(v))
        v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    updateVisuals();
    if (changed) {
        // Iterates over a copy, because a listener may call addListener() and reallocate the
        // vector.
        auto listeners = listeners_;
        for (auto& [id, fn] : listeners)
            fn(value_);
    }
}

int Slider::addListener(std::function<void(float)> listener) {
    // The id is stored before it is incremented, so the stored and the returned id agree.
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        // Picks the one edge that moves; the other three stay at the parent's borders. RightToLeft
        // at 0.3 sets lo.x to 0.7, so the fill covers 0.7 to 1.
        float& a = horizontal ? (reversed ? lo.x : hi.x) : (reversed ? lo.y : hi.y);
        a = reversed ? 1 - t : t;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        float p = reversed ? 1 - t : t;
        if (horizontal) {
            handle->anchorMin = {p, 0};
            handle->anchorMax = {p, 1};
        } else {
            handle->anchorMin = {0, p};
            handle->anchorMax = {1, p};
        }
    }
}

void Slider::setFromPointer(Vec2 at) {
    if (!isInteractable())
        return;
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt)
        return;
    ViewRect r = rt->screenRect();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // A rectangle without extent gives 0 instead of a division by zero.
    float t = horizontal ? (r.width > 0 ? (at.x - r.x) / r.width : 0) : (r.height > 0 ? (at.y - r.y) / r.height : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    setNormalizedValue(reversed ? 1 - t : t);
}

void Slider::awake() {
    Selectable::awake();
    // Setting the value to itself limits it to the range and places the fill and handle, even when
    // nothing changes.
    setValue(value_);
}

void Slider::pointerDown(Vec2 at) { setFromPointer(at); }
void Slider::pointerDrag(Vec2 at) { setFromPointer(at); }

void Slider::reflect(Fields& f) {
    reflectSelectable(f);
    ENG_FIELD(f, minValue);
    ENG_FIELD(f, maxValue);
    ENG_FIELD(f, wholeNumbers);
    ENG_FIELD(f, value_);
    ENG_FIELD(f, direction);
    ENG_FIELD(f, fillRect);
    ENG_FIELD(f, handleRect);
}

} // namespace eng
