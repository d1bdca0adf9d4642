/*
 * Collects the enabled mesh renderers of the object and its children and colours them, then the UI
 * widgets chosen by the three flags. It all happens once, in start; rend keeps the handles
 * afterwards.
 */
#include "hazards/changeColor.h"

#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/Text.h"

// Needs a non-empty TintColors, which start checks before the first call.
eng::Rgba changeColor::draw() { return TintColors[world().random().range(0, static_cast<int>(TintColors.size()))]; }

void changeColor::start() {
    rend.clear();
    for (eng::MeshRenderer* r : getComponentsInChildren<eng::MeshRenderer>())
        if (r->enabled())
            rend.emplace_back(r);
    // Nothing to draw from: every colour stays as it is.
    if (TintColors.empty())
        return;
    for (auto& h : rend)
        if (eng::MeshRenderer* r = h.get())
            r->material().setColor("_BaseColor", draw());
    // A flag naming a widget the object lacks skips that step.
    if (isImage)
        if (auto* image = getComponent<eng::Image>())
            image->color = draw();
    // The flags are independent of each other: with several set, each matching widget gets its own
    // draw.
    if (isText)
        if (auto* text = getComponent<eng::StyledText>())
            text->color = draw();
    if (isTextSimple)
        if (auto* text = getComponent<eng::Text>())
            text->color = draw();
}

void changeColor::reflect(eng::Fields& f) {
    ENG_FIELD(f, TintColors);
    ENG_FIELD(f, isImage);
    ENG_FIELD(f, isText);
    ENG_FIELD(f, isTextSimple);
}
