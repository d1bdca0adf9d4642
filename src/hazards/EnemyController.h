#pragma once

#include "platform/core/Vec2.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// An enemy marker that faces left or right at random on its first frame. The patrol values are
/// kept for the scenes that set them; nothing reads them.
class EnemyController final : public eng::Behaviour {
public:
    ENG_COMPONENT(EnemyController)
    EnemyController() { skipFramePasses(); }

    float PATROL_TIME = 1;
    float PATROL_FORCE = 200;
    bool patrol = true;
    float patrolTimer = 0;
    eng::Vec2 direction{};

    void start() override;
    void reflect(eng::Fields& f) override;
};
