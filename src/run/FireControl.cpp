#include "run/FireControl.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"

void FireControl::update() {
    eng::Input& in = world().system<eng::InputSystem>().input();
    if (in.getKeyDown(eng::Key::F) || in.getKeyDown(eng::Key::Enter))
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
