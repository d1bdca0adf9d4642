#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Places the equipped cannon in the run scene: one copy of the scene catalogue's template at the
/// stored "Cannon Index". An index the catalogue does not hold places none (the stored value is
/// left as it is: another catalogue may hold it).
class GameplayManager final : public eng::Behaviour {
public:
    ENG_COMPONENT(GameplayManager)
    GameplayManager() { skipFramePasses(); }

    void awake() override;

    /// The copy placed, or none.
    eng::Handle<eng::GameObject> placed;

    void reflect(eng::Fields&) override {}
};
