#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"

/// Keeps the ball's shadow on the ground below it rather than under its feet: each frame a ray
/// from the parent straight down finds the first solid surface, the shadow lies flat on it, and
/// it shrinks the higher the ball flies, so a player can read where a jump will land. Nothing
/// solid within `maxHeight` (over a gap) hides the shadow's renderers until ground comes back.
class DropShadow final : public eng::Behaviour {
public:
    ENG_COMPONENT(DropShadow)

    /// The farthest surface below the parent that still takes the shadow.
    float maxHeight = 12;
    /// Lifted this far off the surface along its normal, so the two do not fight in depth.
    float lift = 0.01f;
    /// The scale, as a fraction of the authored one, with the surface `maxHeight` below.
    float smallestScale = 0.35f;

    void start() override;
    void lateUpdate() override;
    void reflect(eng::Fields& f) override;

private:
    void showRenderers(bool shown);

    eng::Vec3 authoredScale_{1, 1, 1};
    bool shown_ = true;
};
