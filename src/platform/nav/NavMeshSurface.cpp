#include "platform/nav/NavMeshSurface.h"

#include "platform/scene/Fields.h"

namespace eng {

void NavMeshSurface::reflect(Fields& f) { f.field("includeChildren", includeChildren); }

} // namespace eng
