#pragma once

#include "platform/core/Vec2.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {

/// The root of a screen-space UI. Its children are laid out in canvas units: the reference
/// resolution scaled to the screen, matching width (0), height (1) or a blend between.
class Canvas final : public Behaviour {
public:
    ENG_COMPONENT(Canvas)

    Vec2 referenceResolution{800, 600};
    /// 0 scales with the screen's width, 1 with its height, in between blends (in log space).
    float matchWidthOrHeight = 0;
    /// The least room the canvas keeps either way, in canvas units (0: no limit). On a screen of a
    /// shape far from the reference (a strip, a tower) the scale shrinks so the short side still
    /// holds this many units: the layout gets smaller instead of crowding.
    Vec2 minimumSize{0, 0};
    /// Higher draws on top.
    int sortingOrder = 0;
    /// Off: one canvas unit is one screen pixel.
    bool scaleWithScreenSize = true;

    /// Screen pixels per canvas unit for a screen of this size.
    float scaleFactor(int screenWidth, int screenHeight) const;

    void awake() override;
    void reflect(Fields& f) override;
};

} // namespace eng
