#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// A store cannon's price; sits on each cannon template.
class Cannon final : public eng::Behaviour {
public:
    ENG_COMPONENT(Cannon)
    Cannon() { skipFramePasses(); }

    int cost = 0;

    void reflect(eng::Fields& f) override { ENG_FIELD(f, cost); }
};
