#pragma once

#include "hazards/PatrolMover.h"
#include "platform/scene/Fields.h"

/// A patrolling spike along world y, reversing every second; the scene sets only its force and
/// whether it patrols. Its first direction is a fair coin.
class SpikeVertical final : public PatrolMover {
public:
    ENG_COMPONENT(SpikeVertical)

    void reflect(eng::Fields& f) override;

protected:
    eng::Vec3 axis() const override { return {0, 1, 0}; }
    float firstDraw() override;
};
