/*
 * Keeps a trail as timed points, newest at the front. advance drops expired points from the back
 * and lays a new one once the object has moved far enough; collect then returns positions with
 * ages as a share of `time`, measured from the moment advance last stored.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/scene/Fields.h"
#include "platform/scene/Transform.h"

namespace eng {

void TrailRenderer::advance(float now) {
    now_ = now;
    while (!points_.empty() && now - points_.back().born >= time)
        points_.pop_back();
    // Checked after the expiry, so a trail that stops emitting still fades out.
    if (!emitting)
        return;
    Vec3 p = transform().position();
    if (points_.empty() || Vec3::distance(points_.front().position, p) >= minVertexDistance)
        points_.push_front({p, now});
}

void TrailRenderer::collect(std::vector<Vec3>& positions, std::vector<float>& ages) const {
    positions.clear();
    ages.clear();
    // The head follows the object between laid points.
    if (emitting && !points_.empty()) {
        positions.push_back(transform().position());
        ages.push_back(0);
    }
    for (const Point& pt : points_) {
        positions.push_back(pt.position);
        // With `time` 2, a point laid 0.5 ago has age 0.25.
        ages.push_back(time > 0 ? std::min(1.0f, (now_ - pt.born) / time) : 1.0f);
    }
}

void TrailRenderer::reflect(Fields& f) {
    ENG_FIELD(f, time);
    ENG_FIELD(f, startWidth);
    ENG_FIELD(f, endWidth);
    ENG_FIELD(f, startColor);
    ENG_FIELD(f, endColor);
    ENG_FIELD(f, minVertexDistance);
    ENG_FIELD(f, emitting);
}

} // namespace eng

#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace eng {
void TrailRenderer::awake() { world().system<RenderSystem>(); }
} // namespace eng
