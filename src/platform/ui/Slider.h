#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"

namespace eng {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <> struct EnumNames<SliderDirection> {
    static constexpr std::string_view names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

/// A bar whose value always lies in [minValue, maxValue]; the fill rectangle's anchors show the
/// filled share and the handle sits at its end. Dragging over it sets the value when interactable.
class Slider final : public Selectable {
public:
    ENG_COMPONENT(Slider)

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;

    float value() const { return value_; }
    /// Clamps to the range (and rounds with wholeNumbers), moves the fill, tells the listeners
    /// when the value changed.
    void setValue(float v);
    /// The value's share of the range, 0..1 (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float t);
    int addListener(std::function<void(float)> listener);

    void awake() override;
    void pointerDown(Vec2 at) override;
    void pointerDrag(Vec2 at) override;
    void reflect(Fields& f) override;

private:
    void updateVisuals();
    void setFromPointer(Vec2 at);

    float value_ = 0;
    std::vector<std::pair<int, std::function<void(float)>>> listeners_;
    int nextId_ = 1;
};

} // namespace eng
