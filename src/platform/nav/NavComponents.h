#pragma once

namespace eng {

class ComponentRegistry;

/// Registers NavMeshSurface and NavMeshAgent under their type names.
void registerNavComponents(ComponentRegistry& registry);

} // namespace eng
