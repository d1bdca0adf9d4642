/*
 * Fills in the hint at start, then compares the options screen's bindings revision each frame and
 * writes again only when it has moved on.
 */
#include "progress/ControlsHint.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "progress/ControlBindings.h"
#include "progress/OptionsScreen.h"

void ControlsHint::write() {
    const OptionsScreen* screen = world().find<OptionsScreen>();
    // With no options screen yet, 0 is noted, so a screen that later reports 0 causes no second
    // write.
    revision_ = screen ? screen->bindingsRevision() : 0;
    if (eng::Text* t = gameObject().getComponent<eng::Text>())
        t->text = OptionsScreen::hint(ControlBindings::current(world()), mode);
}

void ControlsHint::start() { write(); }

void ControlsHint::update() {
    const OptionsScreen* screen = world().find<OptionsScreen>();
    if (screen && screen->bindingsRevision() != revision_)
        write();
}

void ControlsHint::reflect(eng::Fields& f) { ENG_FIELD(f, mode); }
