#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {

/// Lays its active children's rectangles out in a row, left to right in child order: each child
/// is anchored and pivoted at its left edge, `padding` from this rectangle's left, `spacing`
/// apart, centred vertically; each keeps its own size, or takes `cellWidth` when that is above 0.
/// Runs every frame before the UI draws, so children added or sized in code fall into place.
class HorizontalLayoutGroup final : public Behaviour {
public:
    ENG_COMPONENT(HorizontalLayoutGroup)

    float padding = 0;
    float spacing = 0;
    float cellWidth = 0;

    /// Places the children now; returns the row's width (padding on both sides included).
    float arrange();

    void lateUpdate() override { arrange(); }
    void reflect(Fields& f) override;
};

} // namespace eng
