/*
 * Flattens a world's box colliders into spans and boxes, then answers point and circle queries
 * against them. The queries see only what the last `read` collected, so a changed course needs
 * another `read`.
 */
#include "run/StyleCourse.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "run/DestroyableBlock.h"
#include "run/SpikeController.h"

void StyleCourse::read(eng::World& world, float from, float to, float roofAbove) {
    floors.clear();
    roofs.clear();
    kills.clear();
    for (eng::BoxCollider* c : world.objectsOfType<eng::BoxCollider>()) {
        if (!c->enabled() || c->isTrigger())
            continue;
        const eng::Bounds b = c->bounds();
        const eng::Vec3 lo = b.min(), hi = b.max();
        // The lane only: scenery beside and behind the track never meets the ball.
        if (hi.x < from || lo.x > to || lo.z > 0.4f || hi.z < -0.4f)
            continue;
        const eng::GameObject& o = c->gameObject();
        // Spikes are tested first, so one with a body still kills; destroyable blocks and other
        // colliders with a body enter no list.
        if (o.getComponent<SpikeController>())
            kills.push_back({lo.x, hi.x, lo.y, hi.y});
        else if (!o.getComponent<DestroyableBlock>() && !c->attachedRigidbody())
            (b.center.y > roofAbove ? roofs : floors).push_back({lo.x, hi.x, b.center.y > roofAbove ? lo.y : hi.y});
    }
}

const StyleCourse::Span* StyleCourse::spanAt(const std::vector<Span>& spans, float x) {
    // The tolerance bridges hairline gaps between pieces; where spans overlap, the first one
    // collected wins, not the highest.
    for (const Span& s : spans)
        if (x >= s.x0 - 1e-4f && x <= s.x1 + 1e-4f)
            return &s;
    return nullptr;
}

bool StyleCourse::deadly(float x, float y, float r) const {
    for (const Box& k : kills) {
        if (x + r < k.x0 || x - r > k.x1 || y + r < k.y0 || y - r > k.y1)
            continue;
        // The clamped point is the box's nearest to the centre, so a ball passing diagonally off a
        // corner survives.
        const float cx = std::clamp(x, k.x0, k.x1), cy = std::clamp(y, k.y0, k.y1);
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
            return true;
    }
    return false;
}

bool StyleCourse::hitsSide(float x, float y, float radius, float slack) const {
    // With level 0, radius 0.5 and slack 0.08, a centre at y 0.4 hits (-0.1 < -0.08) but 0.45 does
    // not.
    for (const Span& s : floors)
        if (y - radius < s.level - slack && y + radius > s.level - 1.0f && x >= s.x0 - radius && x <= s.x1)
            return true;
    for (const Span& s : roofs)
        if (y + radius > s.level + slack && y - radius < s.level + 1.0f && x >= s.x0 - radius && x <= s.x1)
            return true;
    return false;
}
