/*
 * Works out how many screen pixels one canvas unit covers, from the reference size, the blend and
 * the minimum room.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace eng {

float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // Blending logarithms gives a geometric mean: at 1600x600 against 800x600 with a blend of 0.5,
    // lw is 1 and lh 0, so the scale is about 1.41.
    float scale = std::exp2(lw + (lh - lw) * matchWidthOrHeight);
    // The cap only ever lowers the scale: 1600 pixels with a minimum of 1600 units turns 1.41 into
    // 1.
    if (minimumSize.x > 0 && screenWidth > 0)
        scale = std::min(scale, static_cast<float>(screenWidth) / minimumSize.x);
    if (minimumSize.y > 0 && screenHeight > 0)
        scale = std::min(scale, static_cast<float>(screenHeight) / minimumSize.y);
    return scale;
}

void Canvas::awake() { world().system<UiSystem>(); }

void Canvas::reflect(Fields& f) {
    ENG_FIELD(f, referenceResolution);
    ENG_FIELD(f, matchWidthOrHeight);
    ENG_FIELD(f, minimumSize);
    ENG_FIELD(f, sortingOrder);
    ENG_FIELD(f, scaleWithScreenSize);
}

} // namespace eng
