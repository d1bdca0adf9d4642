#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// On every course-piece template: the piece's length along x. The next piece of the same row
/// starts `size` after this piece's origin.
class BlockController final : public eng::Behaviour {
public:
    ENG_COMPONENT(BlockController)

    /// World units; must be positive for the row to advance.
    float size = 0;

    void reflect(eng::Fields& f) override { ENG_FIELD(f, size); }
};
