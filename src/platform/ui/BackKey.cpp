/*
 * Each update polls the input and turns a back press into a click on the first listed button that
 * accepts one.
 */
#include "platform/ui/BackKey.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"

namespace eng {

bool BackKey::press() {
    // Returns straight after the click, because its listeners may destroy this component or change
    // the list being walked.
    for (const Handle<Button>& h : buttons)
        if (Button* b = h.get(); b && b->isInteractable())
            return b->click();
    return false;
}

void BackKey::update() {
    const Input& in = world().system<InputSystem>().input();
    const bool bound = !action.empty() && in.actions().find(action);
    if (bound ? in.getActionDown(action) : (in.getKeyDown(Key::Escape) || in.getButtonDown(GamepadButton::East)))
        press();
}

void BackKey::reflect(Fields& f) {
    ENG_FIELD(f, buttons);
    ENG_FIELD(f, action);
    f.op("Press", [this] { press(); });
}

} // namespace eng
