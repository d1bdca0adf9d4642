#pragma once

#include "platform/core/Vec2.h"
#include "platform/render/RenderFrame.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {

/// A UI rectangle placed relative to its parent's rectangle (or the canvas). Units are canvas
/// units: pixels of the canvas's reference resolution. The anchored position is the pivot's
/// offset from the anchor reference point; it is kept in step with the Transform's local
/// position (x, y), so moving the object's Transform (a tween, game code) moves the rectangle.
class RectTransform final : public Behaviour {
public:
    ENG_COMPONENT(RectTransform)

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    /// Size minus the size the anchors span (the plain size when both anchors coincide).
    Vec2 sizeDelta{100, 100};

    /// Sets the anchored position now (also the Transform's local position once laid out).
    void setAnchoredPosition(Vec2 p);
    /// Sets sizeDelta so that the rectangle has this size with the current anchors.
    void setSize(Vec2 size);

    /// The rectangle in its own space: x, y = -pivot × size, then the size (as last laid out).
    ViewRect rect() const;
    /// The rectangle relative to the parent rectangle's lower-left corner, in canvas units.
    ViewRect rectInParent() const { return inParent_; }
    /// The rectangle on screen in pixels, origin bottom-left, with the UI scales applied.
    ViewRect screenRect() const { return screen_; }
    /// Whether a canvas has laid this rectangle out yet.
    bool laidOut() const { return laidOut_; }

    /// Lays out against a parent rectangle of `parentSize` (canvas units) whose pivot sits at
    /// `parentPivot`; `origin` is the parent pivot's screen position and `scale` the pixels per
    /// canvas unit there (x, y). Called by the UI system once per frame, parents first.
    void layout(Vec2 parentSize, Vec2 parentPivot, Vec2 origin, Vec2 scale, Vec2& myOrigin, Vec2& myScale);

    void reflect(Fields& f) override;

private:
    Vec2 anchorReference(Vec2 parentSize, Vec2 parentPivot) const;

    Vec2 size_{100, 100};
    ViewRect inParent_{0, 0, 100, 100};
    ViewRect screen_{0, 0, 100, 100};
    Vec2 parentSize_{0, 0}, parentPivot_{0.5f, 0.5f};
    uint64_t writtenChange_ = ~uint64_t{0};
    bool laidOut_ = false;
};

} // namespace eng
