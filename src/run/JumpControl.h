#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// The run scene's jump control: a tap or click that no UI element takes, Space or the up arrow.
/// Each press runs `onJump` once (a held key or finger does not repeat).
class JumpControl final : public eng::Behaviour {
public:
    ENG_COMPONENT(JumpControl)
    std::vector<eng::OperationCall> onJump;
    bool keys = true;
    bool taps = true;

    void update() override;
    /// Runs the bound calls, as a press would.
    void Press();
    void reflect(eng::Fields& f) override;
};
