#pragma once

#include "hazards/BlockMover.h"

/// A patrolling block along world y.
class BlockMovesVertical final : public BlockMover {
public:
    ENG_COMPONENT(BlockMovesVertical)

protected:
    eng::Vec3 axis() const override { return {0, 1, 0}; }
};
