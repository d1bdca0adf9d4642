#include "run/JumpControl.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"
#include "progress/ControlBindings.h"

bool JumpControl::Pressed() const {
    eng::Input& in = world().system<eng::InputSystem>().input();
    if (keys && ControlBindings::pressed(world(), ControlBindings::Action::Jump))
        return true;
    if (!taps)
        return false;
    // A press on any UI graphic (a button, the pause panel) belongs to that element.
    eng::UiSystem* ui = world().find<eng::UiSystem>();
    for (const eng::Touch& t : in.touches())
        if (t.phase == eng::TouchPhase::Began && (!ui || !ui->hitTest(t.position)))
            return true;
    return false;
}

// Input is read at the start of the frame, before its physics steps: a press handled in update
// would wait for the next frame's steps, a frame or more after the player pressed.
void JumpControl::TakeFramePress() {
    const uint64_t frame = world().time().frameCount();
    if (takenFrame_ == frame)
        return;
    takenFrame_ = frame;
    if (Pressed())
        Press();
}

void JumpControl::fixedUpdate() { TakeFramePress(); }

void JumpControl::update() { TakeFramePress(); }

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
