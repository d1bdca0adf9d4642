#pragma once

#include <memory>
#include <string>

#include "platform/render/RenderFrame.h"
#include "platform/render/Texture.h"

namespace eng {

/// A picture: a texture, or a rectangle of one, for UI images. Immutable; shared.
struct Sprite {
    std::shared_ptr<const Texture> texture;
    /// The picture's pixels within the texture (origin bottom-left).
    ViewRect pixels;
    std::string name;

    /// The whole texture as one picture.
    static std::shared_ptr<const Sprite> whole(std::shared_ptr<const Texture> texture, std::string name = {});
    /// Native size in pixels.
    Vec2 size() const { return {pixels.width, pixels.height}; }
    /// Texture coordinates of the picture.
    ViewRect uv() const;
};

} // namespace eng
