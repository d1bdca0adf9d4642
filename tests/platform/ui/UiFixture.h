#pragma once

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng::test {

/// A headless world with one canvas of a reference size on a screen of a given size.
struct UiFixture {
    TestWorld tw;
    Canvas* canvas = nullptr;

    UiFixture(int screenW, int screenH, Vec2 reference) {
        tw->system<RenderSystem>().setScreenSize(screenW, screenH);
        GameObject& go = tw->createObject("Canvas");
        canvas = &go.addComponent<Canvas>();
        canvas->referenceResolution = reference;
        go.addComponent<RectTransform>();
    }

    /// A child of `parent` (the canvas when null) with a rect transform.
    RectTransform& rect(const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size,
                        GameObject* parent = nullptr) {
        GameObject& go = tw->createObject(name);
        go.transform().setParent(parent ? &parent->transform() : &canvas->transform(), false);
        auto& rt = go.addComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }

    Input& input() { return tw->system<InputSystem>().input(); }
    void frame(std::vector<InputEvent> events = {}) {
        input().script({ScriptedFrame{std::move(events), {}}});
        tw.frames(1);
    }
    UiSystem& ui() { return tw->system<UiSystem>(); }
};

} // namespace eng::test
