/*
 * Hands both button operations to the world's options screen, which opens on its Sound page or its
 * Help page.
 */
#include "progress/OptionsLink.h"

#include "platform/scene/World.h"
#include "progress/OptionsScreen.h"

void OptionsLink::Open() { world().system<OptionsScreen>().open(OptionsScreen::Page::Sound); }

void OptionsLink::OpenHelp() { world().system<OptionsScreen>().open(OptionsScreen::Page::Help); }

void OptionsLink::reflect(eng::Fields& f) {
    f.op("Open", [this] { Open(); });
    f.op("OpenHelp", [this] { OpenHelp(); });
}
