#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// What a screen's OPTIONS and HELP buttons call: opens the options screen over this screen, on
/// its first page or on the help page.
class OptionsLink final : public eng::Behaviour {
public:
    ENG_COMPONENT(OptionsLink)

    void Open();
    void OpenHelp();

    void reflect(eng::Fields& f) override;
};
