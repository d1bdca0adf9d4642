#pragma once

namespace eng {

class ComponentRegistry;

/// Registers the 3D and 2D body and collider components under their type names.
void registerPhysicsComponents(ComponentRegistry& registry);

} // namespace eng
