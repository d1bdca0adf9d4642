#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// An enemy that arms itself at random (each unarmed frame with chance one half), then fires a
/// bullet from its own position every SHOOT_COOLDOWN seconds with a muzzle effect and the sound
/// "LaserShotEnemy". It removes itself below y = -20, and on a 2D trigger enter when its own tag
/// is GroundTagName.
class EnemyShoots final : public eng::Behaviour {
public:
    ENG_COMPONENT(EnemyShoots)

    static constexpr float FALL_LIMIT = -20;

    float shootProb = 0;
    std::string GroundTagName;
    float SHOOT_COOLDOWN = 0;
    float shootTimer = 0;
    eng::TemplateRef bulletPrefab;
    eng::TemplateRef effect;
    eng::Handle<eng::GameObject> muzzleFlashEnemyPosition;

    void EShoot();
    void ShieldOn();
    void ShootMethod();
    /// Creates the bullet unless the game is paused.
    void Shoot();

    void start() override;
    void update() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;
    void reflect(eng::Fields& f) override;
};
