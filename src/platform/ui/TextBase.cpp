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
    f.field("text", text);
    f.field("font", font);
    f.field("fontSize", fontSize);
    f.field("fontStyle", fontStyle);
    f.field("alignment", alignment);
    f.field("wrap", wrap);
    f.field("lineSpacing", lineSpacing);
    reflectGraphic(f);
}

} // namespace eng
