/*
 * Builds the objects of a modal panel: open makes the root canvas and its shade, then place and
 * label hang children below it. The root outlives scene loads, so whoever opened the panel must
 * destroy it.
 */
#include "platform/ui/ModalLayer.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng {

GameObject& ModalLayer::open(World& world, const char* name, int sortingOrder, Rgba shade) {
    GameObject& root = world.createObject(name);
    world.dontDestroyOnLoad(root);
    auto& canvas = root.addComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.minimumSize = {720, 720};
    canvas.sortingOrder = sortingOrder;
    root.addComponent<RectTransform>();

    // The dimming takes every press: nothing below can be pressed while the panel shows.
    GameObject& dim = world.createObject("Shade");
    // Anchors at opposite corners with a zero sizeDelta stretch the shade over the whole root,
    // whatever the canvas size.
    place(dim, root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    dim.addComponent<Image>().color = shade;
    return root;
}

RectTransform& ModalLayer::place(GameObject& o, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                                 Vec2 size) {
    o.transform().setParent(&parent.transform(), false);
    // Adds a RectTransform without looking for an existing one, so pass an object that has none
    // yet. The pivot keeps its centred default, which makes pos the offset of the centre.
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

Text& ModalLayer::label(World& world, GameObject& parent, const char* name, std::string text, Vec2 anchor, Vec2 pos,
                        Vec2 size, float fontSize, Rgba colour, bool bold) {
    GameObject& o = world.createObject(name);
    // Equal anchors make size the plain size: anchor (0.5, 1) with pos (0, -50) centres the label
    // 50 units below the parent's top edge.
    place(o, parent, anchor, anchor, pos, size);
    auto& t = o.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = colour;
    t.alignment = TextAnchor::MiddleCenter;
    t.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t.raycastTarget = false;
    return t;
}

} // namespace eng
