#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace eng {

float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

void Canvas::awake() { world().system<UiSystem>(); }

void Canvas::reflect(Fields& f) {
    ENG_FIELD(f, referenceResolution);
    ENG_FIELD(f, matchWidthOrHeight);
    ENG_FIELD(f, sortingOrder);
    ENG_FIELD(f, scaleWithScreenSize);
}

} // namespace eng
