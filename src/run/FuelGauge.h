#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class Slider;
class Text;
} // namespace eng
class PlayerController;

/// The jet pack's fuel on the HUD: a bar filled to the ball's fuel over its ceiling and a label
/// with the fuel left in whole units ("FUEL 73").
class FuelGauge final : public eng::Behaviour {
public:
    ENG_COMPONENT(FuelGauge)
    eng::Handle<PlayerController> player;
    eng::Handle<eng::Slider> bar;
    eng::Handle<eng::Text> label;

    void update() override;
    void reflect(eng::Fields& f) override;

    /// The label's text for an amount of fuel: rounded up, so "FUEL 0" means none at all.
    static int shownFuel(float fuel);

private:
    int shown_ = -1;
};
