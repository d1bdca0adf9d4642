#include "run/Key.h"

#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "run/GameSceneManager.h"

void Key::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Respawn") || gameObject().destroyPending())
        return;
    // A key still overlapping in the step it was taken must not count twice.
    GameSceneManager::keyCount += 1;
    world().destroy(&gameObject());
}
