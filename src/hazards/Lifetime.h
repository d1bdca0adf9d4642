#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Destroys its object `seconds` of game time after it appears, so shots made as roots (enemy
/// bullets, weapon shots, muzzle effects) do not pile up on a long course.
class Lifetime final : public eng::Behaviour {
public:
    ENG_COMPONENT(Lifetime)
    Lifetime() { skipFramePasses(); }

    float seconds = 5;

    void start() override;
    void reflect(eng::Fields& f) override;
};
