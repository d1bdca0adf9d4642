#pragma once

#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class World;
}

/// Remembers where the ball comes back: the last checkpoint reached. One survives all scene loads;
/// the copy a reloaded scene brings removes itself.
class GameMaster final : public eng::Behaviour {
public:
    ENG_COMPONENT(GameMaster)

    /// World position of the last checkpoint reached; the origin when none.
    eng::Vec3 lastCheckpointPos3D{};

    /// The surviving GameMaster.
    static eng::Handle<GameMaster> instance;

    /// The checkpoint memory as code should reach it: the surviving `instance` when it is live
    /// (also in the frame a reloaded scene's duplicate is still tagged "Danger"), else the
    /// GameMaster on the first object tagged "Danger". nullptr when there is neither.
    static GameMaster* Find(const eng::World& world);

    void awake() override;
    void start() override;

    void reflect(eng::Fields& f) override;
};
