#pragma once

#include "platform/ui/TextBase.h"

namespace eng {

/// The plain text label: the string as it is, in one colour.
class Text final : public TextBase {
public:
    ENG_COMPONENT(Text)
    Text() { color = Rgba(0.196f, 0.196f, 0.196f, 1); }

    std::vector<TextRun> runs() const override;
    void runsInto(std::vector<TextRun>& out) const override { plainRuns(out); }
    void reflect(Fields& f) override { reflectText(f); }
};

} // namespace eng
