#pragma once

#include "platform/ui/TextBase.h"

namespace eng {

/// The styled text label. With richText on, `<color=#RRGGBB>` or `<color=#RRGGBBAA>` … `</color>`
/// recolour a stretch and `<b>` … `</b>` makes it bold; unknown tags show as written. Colours in
/// tags multiply the label's colour.
class StyledText final : public TextBase {
public:
    ENG_COMPONENT(StyledText)
    StyledText() { fontSize = 36; }

    bool richText = true;

    std::vector<TextRun> runs() const override;
    void runsInto(std::vector<TextRun>& out) const override {
        if (richText)
            out = runs();
        else
            plainRuns(out);
    }
    bool readsTags() const override { return richText; }
    void reflect(Fields& f) override {
        reflectText(f);
        ENG_FIELD(f, richText);
    }
};

} // namespace eng
