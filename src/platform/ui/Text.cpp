/*
 * Supplies the plain label's text as one non-bold run.
 */
#include "platform/ui/Text.h"

namespace eng {

std::vector<TextRun> Text::runs() const { return {TextRun{text, drawnColour(), false}}; }

} // namespace eng
