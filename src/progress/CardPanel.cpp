/*
 * Registers the card's four widget handles as fields, and holds no other logic.
 */
#include "progress/CardPanel.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void CardPanel::reflect(eng::Fields& f) {
    ENG_FIELD(f, cannonName);
    ENG_FIELD(f, cannonPrice);
    ENG_FIELD(f, cannonImage);
    ENG_FIELD(f, buyAndUseButton);
}
