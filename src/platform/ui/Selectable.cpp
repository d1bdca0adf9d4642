/*
 * Works out which of five states a control is in and shows it on its target graphic. state()
 * derives the answer on each call from the pressed and hovered flags, the UI system's focus and
 * whether the control can be used, so no state is stored. applyState() turns it into a tint or an
 * override picture. The pictures come from sprites_, which awake() and setSpriteStates() fill from
 * the asset paths.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace eng {

// The first matching test wins, so the order is the priority: a disabled control never reports a
// press, and focus outranks hovering.
SelectionState Selectable::state() const {
    if (!isInteractable())
        return SelectionState::Disabled;
    // A press counts only while the pointer is over the control. Dragged off, it shows as Selected
    // if focused, otherwise as Normal.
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
    // The order here fixes the slots of sprites_ (0 highlighted, 1 pressed, 2 selected, 3
    // disabled). setSpriteStates() and applyState() must use the same one.
    const AssetRef* files[4] = {&highlightedSprite, &pressedSprite, &selectedSprite, &disabledSprite};
    for (int i = 0; i < 4; ++i)
        if (!files[i]->path.empty())
            sprites_[i] = ui.sprite(files[i]->path);
}

void Selectable::setSpriteStates(const std::string& highlighted, const std::string& pressed,
                                 const std::string& selected, const std::string& disabled) {
    UiSystem& ui = world().system<UiSystem>();
    AssetRef* files[4] = {&highlightedSprite, &pressedSprite, &selectedSprite, &disabledSprite};
    const std::string* paths[4] = {&highlighted, &pressed, &selected, &disabled};
    for (int i = 0; i < 4; ++i) {
        files[i]->path = *paths[i];
        // An empty path clears the slot, so an earlier picture does not linger.
        sprites_[i] = paths[i]->empty() ? nullptr : ui.sprite(*paths[i]);
    }
    applyState();
}

void Selectable::onDisable() {
    // The flags go first, so that neither a press nor a hover outlives the disabling.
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
        // The multiplier brightens only the colour channels, each capped at 1, and leaves alpha
        // alone: with a multiplier of 2, 0.78 becomes 1.56 and is cut to 1.
        g->setTint({std::min(1.0f, c.r * colorMultiplier), std::min(1.0f, c.g * colorMultiplier),
                    std::min(1.0f, c.b * colorMultiplier), c.a});
    } else {
        // White replaces any tint left from an earlier ColorTint transition.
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
        // Null is passed in the Normal state, for an empty slot and for the other transitions,
        // which replaces the picture of an earlier state.
        img->setOverrideSprite(swap);
    }
}

void Selectable::reflectSelectable(Fields& f) {
    ENG_FIELD(f, interactable);
    ENG_FIELD(f, transition);
    ENG_FIELD(f, targetGraphic);
    ENG_FIELD(f, normalColor);
    ENG_FIELD(f, highlightedColor);
    ENG_FIELD(f, pressedColor);
    ENG_FIELD(f, selectedColor);
    ENG_FIELD(f, disabledColor);
    ENG_FIELD(f, colorMultiplier);
    ENG_FIELD(f, highlightedSprite);
    ENG_FIELD(f, pressedSprite);
    ENG_FIELD(f, selectedSprite);
    ENG_FIELD(f, disabledSprite);
}

} // namespace eng
