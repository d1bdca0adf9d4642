#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// Switches a behaviour (the run director, in a scene) on for 10.1 s and off for a moment, by
/// two patterns taking turns, after a first wait of switchTimer1 seconds.
class SpawnController final : public eng::Behaviour {
public:
    ENG_COMPONENT(SpawnController)

    /// The behaviour switched; the scene names the run director's component.
    eng::Handle<eng::Behaviour> spawn;
    float switchTimer1 = 5;
    float switchTimer2 = 10;

    void update() override;
    void reflect(eng::Fields& f) override;

private:
    eng::Routine SpawnPattern1();
    eng::Routine SpawnPattern2();
    eng::Routine pattern(float timer1After, float timer2After);
    void setSpawn(bool on);
};
