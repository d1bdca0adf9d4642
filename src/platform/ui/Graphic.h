#pragma once

#include <vector>

#include "platform/core/Rgba.h"
#include "platform/render/RenderFrame.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {

class RectTransform;
class UiSystem;

/// Something the UI draws inside its RectTransform: an image or a text. `color` is the graphic's
/// own colour; a button's state tint multiplies it without changing it.
class Graphic : public Behaviour {
public:
    Rgba color = Rgba::white();
    /// Takes part in pointer hit-testing.
    bool raycastTarget = true;

    /// The state tint a selectable applies (white when none).
    Rgba tint() const { return tint_; }
    void setTint(Rgba t) { tint_ = t; }
    Rgba drawnColour() const;

    RectTransform* rectTransform() const;
    /// Appends this graphic's rectangles for a screen rectangle in pixels and a scale (pixels per
    /// canvas unit, UI scales applied).
    virtual void draw(UiSystem& ui, const ViewRect& screen, float scale, std::vector<UiDraw>& out) = 0;
    /// What draw() leaves behind for game code to read (a text's size), without drawing: frames
    /// of a run that draws nothing call this instead.
    virtual void measure(UiSystem&, const ViewRect&, float) {}

    void awake() override;

protected:
    void reflectGraphic(Fields& f);

private:
    Rgba tint_ = Rgba::white();
};

} // namespace eng
