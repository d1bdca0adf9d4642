#pragma once

#include "hazards/PatrolMover.h"
#include "platform/scene/Fields.h"

/// A patrolling block: the scene sets its timing, its force and the range of the draw that picks
/// its first direction. The horizontal and vertical blocks differ only in their axis.
class BlockMover : public PatrolMover {
public:
    float minRandomRange = 0;
    float maxRandomRange = 1;

    void reflect(eng::Fields& f) override;

protected:
    float firstDraw() override;
};
