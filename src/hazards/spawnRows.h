#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Builds a worldWidth x worldHeight grid of block1 copies under its object, one unit apart in
/// its local x-z plane, one block per wait of spawnSpeed seconds (column by column, with one more
/// wait before each column).
class spawnRows final : public eng::Behaviour {
public:
    ENG_COMPONENT(spawnRows)

    eng::TemplateRef block1;
    int worldWidth = 10;
    int worldHeight = 10;
    float spawnSpeed = 0;

    void start() override;
    void reflect(eng::Fields& f) override;

private:
    eng::Routine CreateWorld();
};
