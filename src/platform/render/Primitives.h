#pragma once

#include <string>

#include "platform/render/Mesh.h"

namespace eng {

class GameObject;
class World;

/// Objects made of one primitive mesh, for game code that builds its look at run time: an
/// active root object with a MeshRenderer drawing the primitive with its own white, lit
/// material, ready for a texture through "_MainTex". No collider: code that wants one adds it.
class Primitives {
public:
    static GameObject& create(World& world, PrimitiveType type, std::string name);
    /// Sets the "_MainTex" texture of the object's own material from an asset file; false when the
    /// object has no MeshRenderer or the file is not a readable texture (logged by the loader).
    static bool setMainTexture(GameObject& object, const std::string& path);
};

} // namespace eng
