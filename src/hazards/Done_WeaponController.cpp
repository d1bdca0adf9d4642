/*
 * Schedules Fire at start, and each Fire creates a shot at the spawn point, plays the sound and
 * adds the muzzle effect.
 */
#include "hazards/Done_WeaponController.h"

#include "platform/scene/World.h"
#include "progress/AudioManager.h"

void Done_WeaponController::start() {
    if (fireRate > 0)
        invokeRepeating("Fire", delay, fireRate);
    else
        invoke("Fire", delay);
}

void Done_WeaponController::Fire() {
    const eng::GameObject* tpl = shot.root.get();
    const eng::GameObject* spawn = shotSpawn.get();
    // Either reference may be empty: the shot is then skipped, while the sound and the effect
    // still follow.
    if (tpl && spawn)
        world().instantiate(*tpl, spawn->transform().position(), spawn->transform().rotation());
    AudioManager::PlayIn(world(), "LaserShotEnemy2");
    // The effect takes the muzzle's position but not its rotation, unlike the shot, which copies
    // the spawn point's.
    const eng::GameObject* fx = effect.root.get();
    const eng::GameObject* muzzle = muzzleFlashEnemyPosition.get();
    if (fx && muzzle)
        world().instantiate(*fx, muzzle->transform().position(), eng::Rotation::identity());
}

void Done_WeaponController::reflect(eng::Fields& f) {
    ENG_FIELD(f, shot);
    ENG_FIELD(f, shotSpawn);
    ENG_FIELD(f, fireRate);
    ENG_FIELD(f, delay);
    ENG_FIELD(f, effect);
    ENG_FIELD(f, muzzleFlashEnemyPosition);
    f.op("Fire", [this] { Fire(); });
}
