#include "run/FireControl.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "progress/ControlBindings.h"

void FireControl::update() {
    if (ControlBindings::pressed(world(), ControlBindings::Action::Fire))
        Press();
}

void FireControl::Press() {
    for (const eng::OperationCall& call : onFire)
        call.invoke();
}

void FireControl::reflect(eng::Fields& f) {
    ENG_FIELD(f, onFire);
    f.op("Press", [this] { Press(); });
}
