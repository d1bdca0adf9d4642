#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace eng {

class Image;

enum class Transition { None, ColorTint, SpriteSwap };
template <> struct EnumNames<Transition> {
    static constexpr std::string_view names[] = {"None", "ColorTint", "SpriteSwap"};
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// A control the pointer can press and that can hold the input focus (buttons, sliders). Its
/// state shows on the target graphic as a colour tint or a picture swap.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    /// The graphic that shows the state; defaults to an Image on the same object.
    Handle<Graphic> targetGraphic;
    Rgba normalColor = Rgba::white();
    Rgba highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
    Rgba selectedColor{0.96f, 0.96f, 0.96f, 1};
    Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    AssetRef highlightedSprite{AssetKind::Picture, ""};
    AssetRef pressedSprite{AssetKind::Picture, ""};
    AssetRef selectedSprite{AssetKind::Picture, ""};
    AssetRef disabledSprite{AssetKind::Picture, ""};

    /// Interactable, enabled and on an active object.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    SelectionState state() const;

    /// Pointer callbacks from the UI system (screen pixels).
    virtual void pointerDown(Vec2) {}
    virtual void pointerDrag(Vec2) {}
    virtual void pointerUp(Vec2, bool /*over*/) {}
    /// Applies the state's tint or picture to the target graphic.
    void applyState();
    /// Replaces the pictures of the highlighted, pressed, selected and disabled states (an empty
    /// path: none) and shows the current state.
    void setSpriteStates(const std::string& highlighted, const std::string& pressed, const std::string& selected,
                         const std::string& disabled);

    void awake() override;
    void onDisable() override;

protected:
    void reflectSelectable(Fields& f);

private:
    friend class UiSystem;
    bool pressed_ = false;
    bool hovered_ = false;
    std::shared_ptr<const Sprite> sprites_[4];
};

} // namespace eng
