/*
 * Adds the walkable surface and the agent component types to a registry, surface first.
 */
#include "platform/nav/NavComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"

namespace eng {

void registerNavComponents(ComponentRegistry& registry) {
    registry.add<NavMeshSurface>();
    registry.add<NavMeshAgent>();
}

} // namespace eng
