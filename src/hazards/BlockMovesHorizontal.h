#pragma once

#include "hazards/BlockMover.h"

/// A patrolling block along world z (across the lane).
class BlockMovesHorizontal final : public BlockMover {
public:
    ENG_COMPONENT(BlockMovesHorizontal)

protected:
    eng::Vec3 axis() const override { return {0, 0, 1}; }
};
