/*
 * Maps property names onto two plain members, colour and main texture. Both colour names reach the
 * same value, so setting one changes the other. Setters report an unknown name with false, while
 * getters fall back to white or null.
 */
#include "platform/render/Material.h"

namespace eng {

namespace {
bool isColour(std::string_view p) { return p == "_BaseColor" || p == "_Color"; }
} // namespace

Material::Material(std::string name_, Rgba color_) : color(color_), name(std::move(name_)) {}

bool Material::setColor(std::string_view property, Rgba value) {
    if (!isColour(property))
        return false;
    color = value;
    return true;
}

Rgba Material::getColor(std::string_view property) const { return isColour(property) ? color : Rgba::white(); }

bool Material::setTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    if (property != "_MainTex")
        return false;
    mainTexture = std::move(texture);
    return true;
}

// Null means either an unknown name or no texture set; hasProperty() tells them apart.
std::shared_ptr<const Texture> Material::getTexture(std::string_view property) const {
    return property == "_MainTex" ? mainTexture : nullptr;
}

bool Material::hasProperty(std::string_view property) const { return isColour(property) || property == "_MainTex"; }

std::shared_ptr<Material> Material::clone() const {
    // Copies the values but shares the texture object. Cloning a clone adds the suffix again.
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

} // namespace eng
