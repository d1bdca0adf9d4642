#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// The run scene's fire key: F or Enter runs `onFire` once per press (a held key does not
/// repeat). The on-screen FIRE button calls the same operations itself.
class FireControl final : public eng::Behaviour {
public:
    ENG_COMPONENT(FireControl)
    std::vector<eng::OperationCall> onFire;

    void update() override;
    /// Runs the bound calls, as a press would.
    void Press();
    void reflect(eng::Fields& f) override;
};
