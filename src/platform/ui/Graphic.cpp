/*
 * Multiplies a graphic's own colour by its state tint, channel by channel, so a white tint changes
 * nothing.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

Rgba Graphic::drawnColour() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

// Called only to have the UI system installed; the result is dropped.
void Graphic::awake() { world().system<UiSystem>(); }

void Graphic::reflectGraphic(Fields& f) {
    ENG_FIELD(f, color);
    ENG_FIELD(f, raycastTarget);
}

} // namespace eng
