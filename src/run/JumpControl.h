#pragma once

#include <cstdint>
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

    /// The frame's first physics step takes the frame's press, so the ball moves in the steps of
    /// the frame that read it; a frame without a step takes it in update, for the next step.
    void fixedUpdate() override;
    void update() override;
    /// Runs the bound calls, as a press would.
    void Press();
    void reflect(eng::Fields& f) override;

private:
    bool Pressed() const;
    /// Takes this frame's press once, in whichever callback comes first.
    void TakeFramePress();
    uint64_t takenFrame_ = 0;
};
