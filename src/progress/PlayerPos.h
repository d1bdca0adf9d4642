#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

class GameMaster;

/// On the ball: puts it at the last checkpoint reached when a run scene starts.
class PlayerPos final : public eng::Behaviour {
public:
    ENG_COMPONENT(PlayerPos)

    eng::Handle<eng::GameObject> playerGO;

    void start() override;

    void reflect(eng::Fields& f) override;

private:
    eng::Handle<GameMaster> GM;
};
