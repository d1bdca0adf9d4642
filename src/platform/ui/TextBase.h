#pragma once

#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace eng {

template <> struct EnumNames<TextAnchor> {
    static constexpr std::string_view names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                                 "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

enum class FontStyle { Normal, Bold };
template <> struct EnumNames<FontStyle> {
    static constexpr std::string_view names[] = {"Normal", "Bold"};
};

/// What the plain and the styled text labels share: the string, the font file (DejaVu Sans when
/// empty), the size in canvas units, alignment, wrapping.
class TextBase : public Graphic {
public:
    std::string text;
    /// A TrueType file under the asset folders or an absolute path; empty: the system's DejaVu Sans.
    AssetRef font{AssetKind::Font, ""};
    float fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    /// A copy of the glyphs drawn under them in this colour (its alpha times the glyph's), offset by
    /// `shadowOffset` canvas units: keeps a label readable over any background. Transparent: none.
    Rgba shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{3, -3};
    /// An edge of this colour all round the glyphs, `outlineWidth` canvas units wide (drawn under
    /// them, over the shadow): the strongest contrast over any background. Transparent: none.
    Rgba outlineColor{0, 0, 0, 0};
    float outlineWidth = 2;
    /// Characters the label may come to show besides its text (a counter's digits): loaded with
    /// the font whenever the label is laid out at a new size, so a later text made of them meets
    /// no glyph for the first time in the middle of play.
    std::string preparedCharacters;

    /// The runs to draw; the styled label splits its colour tags here.
    virtual std::vector<TextRun> runs() const = 0;
    /// runs() into `out`, whose strings keep their room: a label whose text changes every few
    /// frames (a score) is laid out again without a new list.
    virtual void runsInto(std::vector<TextRun>& out) const { out = runs(); }
    /// Width and height of the laid-out text in canvas units (as last drawn).
    Vec2 preferredSize() const { return preferred_; }

    void draw(UiSystem& ui, const ViewRect& screen, float scale, std::vector<UiDraw>& out) override;
    void measure(UiSystem& ui, const ViewRect& screen, float scale) override;

protected:
    TextBase() { raycastTarget = false; }
    void reflectText(Fields& f);
    /// The text as it is in one run of the drawn colour, into `out` (its strings keep their room).
    void plainRuns(std::vector<TextRun>& out) const;
    /// Whether runs() reads markup out of the text (a change of it changes the size).
    virtual bool readsTags() const { return false; }

private:
    // What the size was last measured for: an unchanged label is not laid out again.
    struct Measured {
        std::string text, font;
        float pixelSize = -1, width = 0, height = 0, scale = 0, lineSpacing = 0, textScale = 1;
        FontStyle style = FontStyle::Normal;
        bool wrap = false, tags = false;
        Vec2 room;
    };
    TextLayoutOptions options(float scale) const;
    /// The pixel size to lay out at: the designed size times the UI's text scale, stepped back
    /// towards the designed size while the text would overrun its rectangle.
    float fittedPixelSize(UiSystem& ui, Font& regular, Font* bold, std::vector<TextRun>& runs, const ViewRect& screen,
                          float scale);
    /// The runs being laid out; kept between layouts.
    std::vector<TextRun>& laidOutRuns();

    /// preparedCharacters loaded for the face and pixel size they were last loaded for.
    void prepareCharacters(Font& face, float pixelSize, bool draw);
    // The last fit, kept while the label, its rectangle and the scales stay.
    struct Fit {
        std::string text;
        float width = -1, height = -1, pixelSize = -1, textScale = 0, fitted = 0;
        Vec2 room;
    };

    Vec2 preferred_;
    Fit fit_;
    std::vector<TextRun> runs_;
    Measured measured_;
    struct Prepared {
        const Font* face = nullptr;
        float pixelSize = -1;
        bool drawn = false;
        std::string characters;
    };
    Prepared prepared_;
};

} // namespace eng
