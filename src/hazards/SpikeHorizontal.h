#pragma once

#include "hazards/PatrolMover.h"
#include "platform/scene/Fields.h"

/// A patrolling spike along world z (across the lane), reversing every second; the scene sets only its force and
/// whether it patrols. Its first direction is a fair coin.
class SpikeHorizontal final : public PatrolMover {
public:
    ENG_COMPONENT(SpikeHorizontal)

    void reflect(eng::Fields& f) override;

protected:
    eng::Vec3 axis() const override { return {0, 0, 1}; }
    float firstDraw() override;
};
