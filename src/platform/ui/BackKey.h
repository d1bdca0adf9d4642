#pragma once

#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {

class Button;

/// The back key of a screen: when Escape (or a gamepad's East button) goes down, it presses the
/// first of `buttons` that is shown and interactable, as the player's click would (click sound,
/// listeners). List a panel's close button before the screen's own way back, so a press closes
/// what is on top first. Nothing happens when none can be pressed, and at most one is pressed per
/// key press.
class BackKey final : public Behaviour {
public:
    ENG_COMPONENT(BackKey)

    std::vector<Handle<Button>> buttons;
    /// The input action that goes back, once the game has defined it (so a rebind holds);
    /// Escape or a gamepad's East button until then, or when empty.
    std::string action;

    /// Presses the first pressable button; returns whether one was pressed.
    bool press();

    void update() override;
    void reflect(Fields& f) override;
};

} // namespace eng
