/*
 * Turns a picture file, or a sprite handed in by code, into one quad per draw, tinted by the
 * colour from Graphic. The file is looked up through UiSystem in awake, and draw then uses the
 * override sprite if one is set.
 */
#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/scene/World.h"

namespace eng {

void Image::awake() {
    Graphic::awake();
    // A sprite set before awake wins over the file path.
    if (!spriteFile.path.empty() && !sprite_)
        sprite_ = world().system<UiSystem>().sprite(spriteFile.path);
}

void Image::setNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite_)
        return;
    // Measures the image's own sprite, not the override, so a temporary swap does not affect the
    // size.
    rt->setSize(sprite_->size());
}

void Image::draw(UiSystem&, const ViewRect& screen, float, std::vector<UiDraw>& out) {
    const auto& s = shownSprite();
    ViewRect r = screen;
    if (preserveAspect && s && s->pixels.height > 0 && r.height > 0) {
        // A 200x100 picture in a 300x100 rectangle wants 2 but has 3, so the width becomes 200 and
        // x moves by 50 to centre it.
        float want = s->pixels.width / s->pixels.height;
        if (r.width / r.height > want) {
            float w = r.height * want;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / want;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    out.push_back({r, s ? s->uv() : ViewRect{0, 0, 1, 1}, drawnColour(), s ? s->texture : nullptr, std::nullopt});
}

void Image::reflect(Fields& f) {
    reflectGraphic(f);
    f.field("sprite", spriteFile);
    ENG_FIELD(f, preserveAspect);
    f.op("SetNativeSize", [this] { setNativeSize(); });
}

} // namespace eng
