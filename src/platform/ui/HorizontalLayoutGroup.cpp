/*
 * Walks the children with a running x and pins each to the row's left edge at that offset: padding
 * 10, spacing 5 and widths 40 and 60 place them at 10 and 55 and return 125.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

namespace eng {

float HorizontalLayoutGroup::arrange() {
    float x = padding;
    bool first = true;
    for (Transform* child : transform().children()) {
        GameObject& o = child->gameObject();
        RectTransform* rt = o.getComponent<RectTransform>();
        // Skipped children take up neither width nor spacing.
        if (!rt || !o.activeSelf())
            continue;
        if (!first)
            x += spacing;
        first = false;
        float width = cellWidth > 0 ? cellWidth : rt->sizeDelta.x;
        // A child stretched across the row has no width of its own: it gets the cell's.
        if (rt->anchorMin.x != rt->anchorMax.x && cellWidth <= 0)
            width = rt->rect().width;
        // Both sizes must be read before the anchors are overwritten below; from then on sizeDelta
        // holds the full size.
        const float height = rt->anchorMin.y == rt->anchorMax.y ? rt->sizeDelta.y : rt->rect().height;
        rt->anchorMin = {0, 0.5f};
        rt->anchorMax = {0, 0.5f};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {width, height};
        rt->setAnchoredPosition({x, 0});
        x += width;
    }
    return x + padding;
}

void HorizontalLayoutGroup::reflect(Fields& f) {
    ENG_FIELD(f, padding);
    ENG_FIELD(f, spacing);
    ENG_FIELD(f, cellWidth);
}

} // namespace eng
