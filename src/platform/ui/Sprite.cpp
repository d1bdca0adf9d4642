/*
 * Makes a picture out of a whole texture and converts a picture's pixel rectangle to texture
 * coordinates.
 */
#include "platform/ui/Sprite.h"

namespace eng {

std::shared_ptr<const Sprite> Sprite::whole(std::shared_ptr<const Texture> texture, std::string name) {
    if (!texture)
        return nullptr;
    auto s = std::make_shared<Sprite>();
    s->pixels = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // The texture's name must be read before the pointer is moved away below.
    s->name = name.empty() ? texture->name() : std::move(name);
    s->texture = std::move(texture);
    return s;
}

ViewRect Sprite::uv() const {
    if (!texture || texture->width() == 0 || texture->height() == 0)
        return {0, 0, 1, 1};
    // In a 256 by 128 texture, pixels {64, 0, 64, 64} give {0.25, 0, 0.25, 0.5}.
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

} // namespace eng
