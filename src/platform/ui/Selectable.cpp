#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace eng {

SelectionState Selectable::state() const {
    if (!isInteractable())
        return SelectionState::Disabled;
    if (pressed_ && hovered_)
        return SelectionState::Pressed;
    if (world().system<UiSystem>().focused() == this)
        return SelectionState::Selected;
    if (hovered_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::awake() {
    UiSystem& ui = world().system<UiSystem>();
    if (!targetGraphic)
        targetGraphic = gameObject().getComponent<Image>();
    const AssetRef* files[4] = {&highlightedSprite, &pressedSprite, &selectedSprite, &disabledSprite};
    for (int i = 0; i < 4; ++i)
        if (!files[i]->path.empty())
            sprites_[i] = ui.sprite(files[i]->path);
}

void Selectable::onDisable() {
    pressed_ = hovered_ = false;
    applyState();
}

void Selectable::applyState() {
    Graphic* g = targetGraphic.get();
    if (!g)
        return;
    SelectionState s = state();
    if (transition == Transition::ColorTint) {
        Rgba c = s == SelectionState::Highlighted ? highlightedColor
                 : s == SelectionState::Pressed   ? pressedColor
                 : s == SelectionState::Selected  ? selectedColor
                 : s == SelectionState::Disabled  ? disabledColor
                                                  : normalColor;
        g->setTint({std::min(1.0f, c.r * colorMultiplier), std::min(1.0f, c.g * colorMultiplier),
                    std::min(1.0f, c.b * colorMultiplier), c.a});
    } else {
        g->setTint(Rgba::white());
    }
    if (auto* img = dynamic_cast<Image*>(g)) {
        std::shared_ptr<const Sprite> swap;
        if (transition == Transition::SpriteSwap) {
            int i = s == SelectionState::Highlighted ? 0
                    : s == SelectionState::Pressed   ? 1
                    : s == SelectionState::Selected  ? 2
                    : s == SelectionState::Disabled  ? 3
                                                     : -1;
            if (i >= 0)
                swap = sprites_[i];
        }
        img->setOverrideSprite(swap);
    }
}

void Selectable::reflectSelectable(Fields& f) {
    f.field("interactable", interactable);
    f.field("transition", transition);
    f.field("targetGraphic", targetGraphic);
    f.field("normalColor", normalColor);
    f.field("highlightedColor", highlightedColor);
    f.field("pressedColor", pressedColor);
    f.field("selectedColor", selectedColor);
    f.field("disabledColor", disabledColor);
    f.field("colorMultiplier", colorMultiplier);
    f.field("highlightedSprite", highlightedSprite);
    f.field("pressedSprite", pressedSprite);
    f.field("selectedSprite", selectedSprite);
    f.field("disabledSprite", disabledSprite);
}

} // namespace eng
