#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {
class Button;
}

/// The "Buy"/"Use" button of a store card: equips the card's cannon when it is owned, buys it
/// when the balance allows, else shows the not-enough-coins panel. The card is the one named
/// by its CardPanel's name text, "Buyable_0" … "Buyable_63".
class BuyAndUseCard final : public eng::Behaviour {
public:
    ENG_COMPONENT(BuyAndUseCard)
    BuyAndUseCard() { skipFramePasses(); }

    eng::Handle<eng::Button> currentButton;

    void awake() override;
    void CheckButtonInfo();

    void reflect(eng::Fields& f) override;

private:
    int listener_ = 0;
};
