#include "platform/nav/NavMeshSurface.h"

#include "platform/nav/NavMesh.h"
#include "platform/scene/Fields.h"
#include "platform/scene/World.h"

namespace eng {

// Installs the mesh system before the scene finishes loading, so its build hook runs.
void NavMeshSurface::onEnable() { world().system<NavMesh>(); }

void NavMeshSurface::reflect(Fields& f) { ENG_FIELD(f, includeChildren); }

} // namespace eng
