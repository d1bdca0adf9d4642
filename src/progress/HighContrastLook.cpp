/*
 * Recolours the scene's texts and backings for contrast and records each one's former colours
 * through handles, so that turning the look off can put them back. Objects destroyed meanwhile are
 * skipped.
 */
#include "progress/HighContrastLook.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextBase.h"

namespace {

// The weights add up to 1, so white gives 1; pure green gives 0.7152 and counts as light, pure
// blue 0.0722 and counts as dark.
float luminance(eng::Rgba c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

} // namespace

void HighContrastLook::restore() {
    for (TextWas& t : texts_)
        if (eng::TextBase* text = t.text.get()) {
            text->color = t.colour;
            text->outlineColor = t.outline;
        }
    for (ImageWas& i : images_)
        if (eng::Image* image = i.image.get())
            image->color = i.colour;
    forget();
}

void HighContrastLook::apply(eng::World& world, bool on) {
    // Must come first: a second pass would otherwise record the altered colours as the originals.
    restore();
    on_ = on;
    if (!on)
        return;
    for (eng::TextBase* t : world.objectsOfType<eng::TextBase>(true)) {
        texts_.push_back({t, t->color, t->outlineColor});
        if (luminance(t->color) >= 0.5f) {
            // Full-strength colour with a solid dark edge reads over any sky or panel.
            t->color = eng::Rgba(std::min(1.0f, t->color.r * 1.15f), std::min(1.0f, t->color.g * 1.15f),
                                 std::min(1.0f, t->color.b * 1.15f), 1);
            t->outlineColor = eng::Rgba(0, 0, 0, 1);
        } else {
            t->color = eng::Rgba(0, 0, 0, 1);
        }
    }
    for (eng::Image* i : world.objectsOfType<eng::Image>(true)) {
        // Only the see-through dark backings; pictures and coloured buttons keep their look.
        const eng::Rgba c = i->color;
        if (i->sprite() || c.a <= 0.01f || c.a >= 0.85f || luminance(c) > 0.35f)
            continue;
        images_.push_back({i, c});
        // The new alpha, 0.88, lies above the 0.85 limit tested above.
        i->color = eng::Rgba(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 0.88f);
    }
}
