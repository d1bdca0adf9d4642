#include "platform/ui/TextBase.h"

#include "platform/ui/UiSystem.h"

namespace eng {

void TextBase::draw(UiSystem& ui, const ViewRect& screen, float scale, std::vector<UiDraw>& out) {
    Font* regular = ui.font(font.path, false);
    if (!regular || text.empty()) {
        preferred_ = {};
        return;
    }
    Font* bold = ui.font(font.path, true);
    std::vector<TextRun> rs = runs();
    if (fontStyle == FontStyle::Bold)
        for (TextRun& r : rs)
            r.bold = true;
    TextLayoutOptions o;
    o.pixelSize = fontSize * scale;
    o.alignment = alignment;
    o.wrap = wrap;
    o.lineSpacing = lineSpacing;
    Vec2 size = regular->layout(rs, screen, o, out, bold);
    preferred_ = scale > 0 ? size / scale : size;
}

void TextBase::reflectText(Fields& f) {
    ENG_FIELD(f, text);
    ENG_FIELD(f, font);
    ENG_FIELD(f, fontSize);
    ENG_FIELD(f, fontStyle);
    ENG_FIELD(f, alignment);
    ENG_FIELD(f, wrap);
    ENG_FIELD(f, lineSpacing);
    reflectGraphic(f);
}

} // namespace eng
