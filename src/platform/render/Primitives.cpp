/*
 * Builds a named object that draws one primitive mesh, and textures such an object through the
 * world's RenderSystem, whose cache lets objects given the same path share one texture.
 */
#include "platform/render/Primitives.h"

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace eng {

GameObject& Primitives::create(World& world, PrimitiveType type, std::string name) {
    GameObject& object = world.createObject(std::move(name));
    object.addComponent<MeshRenderer>().mesh = type;
    return object;
}

bool Primitives::setMainTexture(GameObject& object, const std::string& path) {
    MeshRenderer* renderer = object.getComponent<MeshRenderer>();
    if (!renderer)
        return false;
    // An empty path gives null without reaching the loader, so it is neither logged nor remembered
    // as a failure.
    std::shared_ptr<Texture> texture = path.empty() ? nullptr : object.world().system<RenderSystem>().texture(path);
    if (!texture)
        return false;
    return renderer->material().setTexture("_MainTex", std::move(texture));
}

} // namespace eng
