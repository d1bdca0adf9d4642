/*
 * Edits and converts the point list of a polyline. The setters work on the raw points in whichever
 * space useWorldSpace selects, and worldPositions() turns them into world space when called, so
 * moving the object needs no update here.
 */
#include "platform/render/LineRenderer.h"

#include "platform/scene/Fields.h"
#include "platform/scene/Transform.h"

namespace eng {

void LineRenderer::setPositionCount(int n) {
    // A negative count would turn into a huge size in the cast below.
    if (n < 0)
        n = 0;
    // Taken before the resize; points A, B grown to 4 become A, B, B, B, so the added segments
    // have no length.
    Vec3 fill = positions.empty() ? Vec3{} : positions.back();
    positions.resize(static_cast<std::size_t>(n), fill);
}

void LineRenderer::setPosition(int index, Vec3 p) {
    if (index >= 0 && index < positionCount())
        positions[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<std::size_t>(index)] : Vec3{};
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    if (useWorldSpace)
        return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (Vec3 p : positions)
        out.push_back(transform().transformPoint(p));
    return out;
}

void LineRenderer::reflect(Fields& f) {
    ENG_FIELD(f, positions);
    ENG_FIELD(f, startWidth);
    ENG_FIELD(f, endWidth);
    ENG_FIELD(f, startColor);
    ENG_FIELD(f, endColor);
    ENG_FIELD(f, useWorldSpace);
}

} // namespace eng

#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace eng {
void LineRenderer::awake() { world().system<RenderSystem>(); }
} // namespace eng
