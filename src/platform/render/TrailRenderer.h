#pragma once

#include <deque>

#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"

namespace eng {

/// A ribbon behind a moving object: a point is laid whenever the object has moved
/// minVertexDistance, and each point fades out `time` seconds (game time) after it was laid.
class TrailRenderer final : public Behaviour {
public:
    ENG_COMPONENT(TrailRenderer)

    /// Seconds a point lasts.
    float time = 0.5f;
    float startWidth = 0.3f, endWidth = 0;
    Rgba startColor = Rgba::white(), endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    /// Lays no new points while false; old ones still fade.
    bool emitting = true;

    /// Forgets every point.
    void clear() { points_.clear(); }
    int pointCount() const { return static_cast<int>(points_.size()); }
    /// Points newest first, for the renderer: positions and their age in 0..1 of `time`.
    void collect(std::vector<Vec3>& positions, std::vector<float>& ages) const;

    /// Advances by dt game seconds: ages points, lays a new one if the object moved.
    void advance(float now);
    void onDisable() override { clear(); }
    /// Makes sure the world renders (installs the RenderSystem).
    void awake() override;
    void reflect(Fields& f) override;

private:
    struct Point {
        Vec3 position;
        float born;
    };
    std::deque<Point> points_;
    float now_ = 0;
};

} // namespace eng
