/*
 * Gates the fire key and the button's visibility on one `underWay` result per update; `Press`
 * itself makes no such check and simply runs the bound calls in order.
 */
#include "run/FireControl.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "progress/ControlBindings.h"
#include "run/GameSceneManager.h"

void FireControl::start() {
    if (eng::GameObject* gm = world().findWithTag("GM"))
        director_ = gm->getComponent<GameSceneManager>();
}

bool FireControl::underWay() const {
    const GameSceneManager* director = director_.get();
    // A missing director counts as a run that is not over, so firing still works in a scene
    // without one.
    return GameSceneManager::gameStarted && world().time().timeScale() > 0 && !(director && director->gameOver);
}

void FireControl::update() {
    const bool live = underWay();
    // `setActive` is called only on a change, not every frame.
    if (eng::GameObject* b = button.get(); b && b->activeSelf() != live)
        b->setActive(live);
    if (live && ControlBindings::pressed(world(), ControlBindings::Action::Fire))
        Press();
}

void FireControl::Press() {
    for (const eng::OperationCall& call : onFire)
        call.invoke();
}

void FireControl::reflect(eng::Fields& f) {
    ENG_FIELD(f, onFire);
    ENG_FIELD(f, button);
    f.op("Press", [this] { Press(); });
}
