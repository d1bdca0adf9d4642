#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {
class Button;
class Image;
class Text;
} // namespace eng

/// One store card: the cannon's name, price and picture, and its "Buy"/"Use" button.
class CardPanel final : public eng::Behaviour {
public:
    ENG_COMPONENT(CardPanel)
    CardPanel() { skipFramePasses(); }

    eng::Handle<eng::Text> cannonName;
    eng::Handle<eng::Text> cannonPrice;
    eng::Handle<eng::Image> cannonImage;
    eng::Handle<eng::Button> buyAndUseButton;

    void reflect(eng::Fields& f) override;
};
