#pragma once

#include "hazards/PatrolMover.h"
#include "platform/scene/Fields.h"

/// A patrolling block along world z (across the lane); the scene sets its timing, its force and the range of the
/// draw that picks its first direction.
class BlockMovesHorizontal final : public PatrolMover {
public:
    ENG_COMPONENT(BlockMovesHorizontal)

    float minRandomRange = 0;
    float maxRandomRange = 1;

    void reflect(eng::Fields& f) override;

protected:
    eng::Vec3 axis() const override { return {0, 0, 1}; }
    float firstDraw() override;
};
