#pragma once

#include <string>

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"

namespace eng {

class GameObject;
class RectTransform;
class Text;
class World;

/// What a modal panel over every scene canvas is built of: a root that survives scene loads, its
/// shade taking every press below, and children placed and labelled on it.
class ModalLayer {
public:
    /// The root, on a 1280x720 canvas that keeps 720 units either way (a strip or a tower scales
    /// the panel down rather than cutting it), drawn at `sortingOrder` over a full-screen shade.
    static GameObject& open(World& world, const char* name, int sortingOrder, Rgba shade);
    static RectTransform& place(GameObject& o, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                                Vec2 size);
    /// A centred label that takes no presses.
    static Text& label(World& world, GameObject& parent, const char* name, std::string text, Vec2 anchor, Vec2 pos,
                       Vec2 size, float fontSize, Rgba colour, bool bold);
};

} // namespace eng
