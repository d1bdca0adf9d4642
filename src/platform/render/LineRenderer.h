#pragma once

#include <vector>

#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"

namespace eng {

/// A polyline through its points, drawn as a ribbon facing the camera.
class LineRenderer final : public Behaviour {
public:
    ENG_COMPONENT(LineRenderer)

    /// World space, or this object's local space when useWorldSpace is false.
    std::vector<Vec3> positions;
    float startWidth = 0.1f, endWidth = 0.1f;
    Rgba startColor = Rgba::white(), endColor = Rgba::white();
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Grows with copies of the last point (or the origin), or drops points from the end.
    void setPositionCount(int n);
    /// Out-of-range indices are ignored.
    void setPosition(int index, Vec3 p);
    Vec3 getPosition(int index) const;
    /// The points in world space, as drawn.
    std::vector<Vec3> worldPositions() const;

    /// Makes sure the world renders (installs the RenderSystem).
    void awake() override;
    void reflect(Fields& f) override;
};

} // namespace eng
