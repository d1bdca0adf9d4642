/*
 * Runs a random arming step and a shot timer each frame. update calls EShoot, which lets ShieldOn
 * either draw for arming or pass on to ShootMethod, then counts the timer down and checks for a
 * fall. The timer also runs while unarmed, so an enemy armed late may fire on the very next frame.
 */
#include "hazards/EnemyShoots.h"

#include "hazards/EnemyRandom.h"
#include "platform/scene/World.h"
#include "progress/AudioManager.h"

void EnemyShoots::start() {
    auto& rng = EnemyRandom::of(world());
    // The upper bound is not drawn: the cooldown is 4 to 7, shootProb 1 or 2, and the first wait 2
    // to 10 seconds. The scene's values for all three are replaced.
    SHOOT_COOLDOWN = static_cast<float>(rng.range(4, 8));
    shootProb = static_cast<float>(rng.range(1, 3));
    shootTimer = static_cast<float>(rng.range(2, 11));
}

void EnemyShoots::update() { EShoot(); }

void EnemyShoots::EShoot() {
    ShieldOn();
    shootTimer -= world().time().deltaTime();
    if (transform().position().y < FALL_LIMIT)
        world().destroy(&gameObject());
}

void EnemyShoots::ShieldOn() {
    // Once 2 is drawn no later draw happens, so the enemy stays armed.
    if (shootProb >= 2)
        ShootMethod();
    else
        shootProb = static_cast<float>(EnemyRandom::of(world()).range(1, 3));
}

void EnemyShoots::ShootMethod() {
    if (shootTimer > 0)
        return;
    shootTimer = SHOOT_COOLDOWN;
    AudioManager::PlayIn(world(), "LaserShotEnemy");
    const eng::GameObject* fx = effect.root.get();
    const eng::GameObject* muzzle = muzzleFlashEnemyPosition.get();
    if (fx && muzzle)
        world().instantiate(*fx, muzzle->transform().position(), eng::Rotation::identity());
    Shoot();
}

void EnemyShoots::Shoot() {
    if (world().time().timeScale() == 0)
        return;
    if (const eng::GameObject* bullet = bulletPrefab.root.get())
        world().instantiate(*bullet, transform().position(), bullet->transform().rotation());
}

void EnemyShoots::onTriggerEnter2D(eng::Collider2D&) {
    if (gameObject().compareTag(GroundTagName))
        world().destroy(&gameObject());
}

void EnemyShoots::reflect(eng::Fields& f) {
    ENG_FIELD(f, shootProb);
    ENG_FIELD(f, GroundTagName);
    ENG_FIELD(f, SHOOT_COOLDOWN);
    ENG_FIELD(f, shootTimer);
    ENG_FIELD(f, bulletPrefab);
    ENG_FIELD(f, effect);
    ENG_FIELD(f, muzzleFlashEnemyPosition);
}
