#pragma once

#include "platform/core/Vec2.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };
template <> struct EnumNames<MovementType> {
    static constexpr std::string_view names[] = {"Unrestricted", "Elastic", "Clamped"};
};

/// Scrolls its content rectangle inside a viewport (its own rectangle unless set) by dragging,
/// with inertia after release; elastic edges let the content be pulled past its ends and spring
/// back. Content outside the viewport is clipped. Real (unscaled) time, so it also works while
/// the game is paused.
class ScrollView final : public Behaviour {
public:
    ENG_COMPONENT(ScrollView)

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds the spring takes back (roughly).
    float elasticity = 0.1f;
    bool inertia = true;
    /// Share of the velocity kept after one second.
    float decelerationRate = 0.135f;
    /// Canvas units one wheel step moves the content.
    float scrollSensitivity = 40;

    Vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    /// The viewport in use (never null after awake when the object has a RectTransform).
    RectTransform* viewRect() const;

    /// Drag callbacks from the UI system; positions in screen pixels.
    void beginDrag(Vec2 at);
    void drag(Vec2 at);
    void endDrag();
    /// Mouse wheel steps over the view; a view that scrolls only sideways takes the wheel's y.
    void scrollWheel(Vec2 steps);
    /// Moves the content by one view's width (or height, in a view that scrolls only up and
    /// down) towards its end or its start, stopping at the limits: the page buttons' operations.
    void pageForward() { page(-1); }
    void pageBack() { page(1); }

    void awake() override;
    void lateUpdate() override;
    void reflect(Fields& f) override;

private:
    Vec2 offsetFor(Vec2 delta) const;
    void setContentPosition(Vec2 p);
    void page(float direction);
    float pixelsPerUnit() const;

    Vec2 pointerStart_, contentStart_, prevPosition_, velocity_;
    bool dragging_ = false;
};

} // namespace eng
