/*
 * start launches one routine that walks the grid, x in the outer loop and z in the inner, and ends
 * early if the template disappears. A grid of 2 by 3 takes 2 + 6 = 8 waits.
 */
#include "hazards/spawnRows.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

void spawnRows::start() { startRoutine(CreateWorld()); }

eng::Routine spawnRows::CreateWorld() {
    for (int x = 0; x < worldWidth; ++x) {
        co_await eng::WaitForSeconds{spawnSpeed};
        for (int z = 0; z < worldHeight; ++z) {
            co_await eng::WaitForSeconds{spawnSpeed};
            // Looked up at each block: the template may be gone by now.
            const eng::GameObject* original = block1.root.get();
            if (!original)
                co_return;
            eng::Transform& t = original->transform();
            // The copy takes the template's rotation, but its position is then replaced in the
            // parent's space: x = 2, z = 3 puts it at (2, 0, 3) relative to the spawner.
            eng::GameObject& block = world().instantiate(*original, t.position(), t.rotation(), &transform());
            block.transform().setLocalPosition({static_cast<float>(x), 0, static_cast<float>(z)});
        }
    }
}

void spawnRows::reflect(eng::Fields& f) {
    ENG_FIELD(f, block1);
    ENG_FIELD(f, worldWidth);
    ENG_FIELD(f, worldHeight);
    ENG_FIELD(f, spawnSpeed);
}
