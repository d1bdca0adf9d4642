#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextBase.h"
#include "platform/ui/UiSystem.h"

namespace eng::test {

/// A headless world with one canvas of a reference size on a screen of a given size.
struct UiFixture {
    TestWorld tw;
    Canvas* canvas = nullptr;
    int screenW, screenH;

    UiFixture(int screenW, int screenH, Vec2 reference) : screenW(screenW), screenH(screenH) {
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

    /// Lays the UI out and expects every graphic but a full-screen shade inside the screen; a
    /// text by its glyphs, centred in their rectangle.
    void expectEverythingOnScreen() {
        ui().layout();
        ui().update();
        const float sw = static_cast<float>(screenW), sh = static_cast<float>(screenH);
        for (const UiSystem::Element& e : ui().elements()) {
            const std::string name = e.graphic->gameObject().name();
            if (name == "Shade")
                continue;
            float w = e.screen.width, x = e.screen.x;
            if (auto* t = dynamic_cast<const TextBase*>(e.graphic)) {
                w = t->preferredSize().x * e.scale;
                x = e.screen.x + (e.screen.width - w) / 2;
            }
            EXPECT_TRUE(x >= -0.5f && x + w <= sw + 0.5f && e.screen.y >= -0.5f &&
                        e.screen.y + e.screen.height <= sh + 0.5f)
                << name << " at " << x << ", " << e.screen.y << " " << w << "x" << e.screen.height;
        }
    }
};

} // namespace eng::test
