#pragma once

#include <vector>

namespace eng {
class World;
}

/// The lane of a run world as its pilots see it: the surfaces the ball rolls on (floors below it,
/// the flip world's roofs above) and the boxes that kill it, read off the colliders in the lane
/// ahead. What the content check proves a course clearable in is the same picture.
class StyleCourse {
public:
    struct Span {
        float x0 = 0, x1 = 0;
        float level = 0; ///< a floor's top, a roof's underside
    };
    struct Box {
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };
    std::vector<Span> floors;
    std::vector<Span> roofs;
    std::vector<Box> kills;

    /// Reads the lane from `from` to `to` along x: spike-marked colliders kill, other solid
    /// colliders without a body are surfaces, a roof when their middle is above `roofAbove`.
    void read(eng::World& world, float from, float to, float roofAbove);

    /// The floor under x (its top), or nullptr.
    const Span* floorAt(float x) const { return spanAt(floors, x); }
    const Span* roofAt(float x) const { return spanAt(roofs, x); }
    /// Whether a ball of radius r at (x, y) touches a deadly box.
    bool deadly(float x, float y, float r) const;
    /// Whether a ball of radius `radius` at (x, y), below a floor's top (above a roof's underside)
    /// by more than the contact slack, runs into that surface's side.
    bool hitsSide(float x, float y, float radius, float slack) const;

    static constexpr float kSurfaceSlack = 0.08f;

private:
    static const Span* spanAt(const std::vector<Span>& spans, float x);
};
