#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// A weapon that fires `shot` from shotSpawn after `delay` seconds and then every `fireRate`
/// seconds of game time (the schedule is fixed on its first frame), with a muzzle effect and
/// the sound "LaserShotEnemy2". The shot's own components move it.
class Done_WeaponController final : public eng::Behaviour {
public:
    ENG_COMPONENT(Done_WeaponController)

    eng::TemplateRef shot;
    eng::Handle<eng::GameObject> shotSpawn;
    float fireRate = 0;
    float delay = 0;
    eng::TemplateRef effect;
    eng::Handle<eng::GameObject> muzzleFlashEnemyPosition;

    void Fire();

    /// A fireRate of 0 or less would fire every frame: such a weapon fires once, after its delay.
    void start() override;
    void reflect(eng::Fields& f) override;
};
