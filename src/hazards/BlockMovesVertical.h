#pragma once

#include "hazards/PatrolMover.h"
#include "platform/scene/Fields.h"

/// A patrolling block along world y; the scene sets its timing, its force and the range of the
/// draw that picks its first direction.
class BlockMovesVertical final : public PatrolMover {
public:
    ENG_COMPONENT(BlockMovesVertical)

    float minRandomRange = 0;
    float maxRandomRange = 1;

    void reflect(eng::Fields& f) override;

protected:
    eng::Vec3 axis() const override { return {0, 1, 0}; }
    float firstDraw() override;
};
