#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Rgba.h"
#include "platform/render/Texture.h"

namespace eng {

/// Surface look: a colour (`_BaseColor`, also reachable as `_Color`) and a main texture
/// (`_MainTex`), lit by the scene's light or not. Renderers share materials through
/// shared_ptr; MeshRenderer::material() gives a renderer its own copy before it is changed.
class Material {
public:
    explicit Material(std::string name = "Material", Rgba color = Rgba::white());

    Rgba color = Rgba::white();
    std::shared_ptr<const Texture> mainTexture;
    /// Unlit materials show their colour and texture as they are.
    bool lit = true;
    std::string name;

    /// Sets a colour property by name; false for a name this material does not have.
    bool setColor(std::string_view property, Rgba value);
    /// The colour property, or white for a name this material does not have.
    Rgba getColor(std::string_view property) const;
    bool setTexture(std::string_view property, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> getTexture(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

    /// A new material with the same values; the name gets " (Instance)".
    std::shared_ptr<Material> clone() const;
};

} // namespace eng
