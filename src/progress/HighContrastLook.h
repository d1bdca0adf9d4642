#pragma once

#include <vector>

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/scene/Handle.h"

namespace eng {
class Image;
class TextBase;
class World;
} // namespace eng

/// The high-contrast look of the screens' labels and panels: light text gets a solid black
/// edge all round, dark text turns black, see-through dark backings become nearly opaque. What it
/// changed it keeps, to put back when the look is turned off.
class HighContrastLook {
public:
    /// Turns the look on or off for every label and picture in the world's scene now.
    void apply(eng::World& world, bool on);
    /// The objects of the last scene are gone: forget them.
    void forget() { texts_.clear(); images_.clear(); }
    bool on() const { return on_; }

private:
    struct TextWas {
        eng::Handle<eng::TextBase> text;
        eng::Rgba colour, outline;
    };
    struct ImageWas {
        eng::Handle<eng::Image> image;
        eng::Rgba colour;
    };
    void restore();
    std::vector<TextWas> texts_;
    std::vector<ImageWas> images_;
    bool on_ = false;
};
