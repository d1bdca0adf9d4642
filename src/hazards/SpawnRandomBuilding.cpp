/*
 * Draws one index from the world's random source and instantiates that template once, in start,
 * with the spawner's transform as parent. An empty list or a missing location spawns nothing.
 */
#include "hazards/SpawnRandomBuilding.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

void SpawnRandomBuilding::start() {
    const eng::Transform* at = spawnLocation.get();
    if (pieces.empty() || !at)
        return;
    const eng::TemplateRef& piece = pieces[world().random().range(0, static_cast<int>(pieces.size()))];
    if (const eng::GameObject* original = piece.root.get())
        world().instantiate(*original, at->position(), at->rotation(), &transform());
}

void SpawnRandomBuilding::reflect(eng::Fields& f) {
    ENG_FIELD(f, pieces);
    ENG_FIELD(f, spawnLocation);
}
