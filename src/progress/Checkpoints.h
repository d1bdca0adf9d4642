#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

class GameMaster;

/// A trigger volume that records its own position as the last checkpoint while the ball is inside.
class Checkpoints final : public eng::Behaviour {
public:
    ENG_COMPONENT(Checkpoints)

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;

    void reflect(eng::Fields& f) override;

private:
    void Record(eng::Collider& other);

    eng::Handle<GameMaster> GM;
};
