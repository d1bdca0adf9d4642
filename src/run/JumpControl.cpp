#include "run/JumpControl.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

void JumpControl::update() {
    eng::Input& in = world().system<eng::InputSystem>().input();
    bool pressed = keys && (in.getKeyDown(eng::Key::Space) || in.getKeyDown(eng::Key::Up));
    if (taps && !pressed) {
        // A press on any UI graphic (a button, the pause panel) belongs to that element.
        eng::UiSystem* ui = world().find<eng::UiSystem>();
        for (const eng::Touch& t : in.touches())
            if (t.phase == eng::TouchPhase::Began && (!ui || !ui->hitTest(t.position))) {
                pressed = true;
                break;
            }
    }
    if (pressed)
        Press();
}

void JumpControl::Press() {
    for (const eng::OperationCall& call : onJump)
        call.invoke();
}

void JumpControl::reflect(eng::Fields& f) {
    ENG_FIELD(f, onJump);
    ENG_FIELD(f, keys);
    ENG_FIELD(f, taps);
    f.op("Press", [this] { Press(); });
}
