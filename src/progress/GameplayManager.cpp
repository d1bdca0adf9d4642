/*
 * Reads the equipped index once on waking, looks up its template in the scene's catalogue and
 * places a copy; without a catalogue it does nothing.
 */
#include "progress/GameplayManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "progress/CannonArray.h"
#include "progress/GameManager.h"

void GameplayManager::awake() {
    CannonArray* catalogue = world().findObjectOfType<CannonArray>();
    if (!catalogue)
        return;
    const int k = GameManager::CANNON_INDEX_CHECK();
    const eng::GameObject* prefab = catalogue->Prefab(k);
    if (!prefab) {
        world().log().line("GameplayManager: no cannon " + std::to_string(k) + " in the catalogue; none placed");
        return;
    }
    // The copy takes the template's own local position and rotation, so the catalogue decides
    // where the cannon stands.
    const eng::Transform& t = prefab->transform();
    placed = &world().instantiate(*prefab, t.localPosition(), t.localRotation());
    world().log().line("Cannon placed: " + placed->name());
}
