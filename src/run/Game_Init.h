#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

/// A small start controller: holds an orthographic camera until started, then glides it out.
class Game_Init final : public eng::Behaviour {
public:
    ENG_COMPONENT(Game_Init)

    /// Its own flag, unrelated to the run director's.
    static bool gameStarted;

    eng::Handle<eng::GameObject> cam;
    float OffSetX = 0;
    float camOffSetX = 0;
    float OffSetY = 0;
    float camOffSetY = 0;
    float OffSetZ = 0;
    float camOffSetZ = 0;
    float Speed = 0;

    void start() override;
    void StartGame();
    void update() override;

    void reflect(eng::Fields& f) override;
};
