#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// The colour-hop mode's splash: writes the mode's first-launch defaults, counts later launches,
/// and opens "GamePlay" once the splash has been shown for `setTime` seconds.
class SplashController final : public eng::Behaviour {
public:
    ENG_COMPONENT(SplashController)

    float setTime = 3;
    float timer = 0;

    void start() override;
    void update() override;

    void checkLanucheStatus();
    void loadNextScene();

    void reflect(eng::Fields& f) override;
};
