/*
 * Trades one key from the shared static count for the door's removal when a collider tagged
 * Respawn enters it.
 */
#include "run/Door.h"

#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "run/GameSceneManager.h"

void Door::onTriggerEnter(eng::Collider& other) {
    // A door already waiting to be destroyed is skipped, or a second contact would take another
    // key.
    if (!other.gameObject().compareTag("Respawn") || gameObject().destroyPending())
        return;
    if (GameSceneManager::keyCount < 1)
        return;
    GameSceneManager::keyCount -= 1;
    world().destroy(&gameObject());
}
