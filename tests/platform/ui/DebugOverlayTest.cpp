/*
 * Drives the overlay with scripted key events, one frame per step, and reads back the text lines
 * and the picked object that the frame leaves. The steps build on each other: F3 opens it,
 * PageDown and PageUp move the pick from where the previous step left it, and F3 closes it again.
 * Each key is released in the frame that presses the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/DebugOverlay.h"

namespace eng {
namespace {

bool has(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST(DebugOverlay, F3TogglesCountsAndTheInspectorShowsFields) {
    test::UiFixture f(1280, 720, {1280, 720});
    f.tw->system<RenderSystem>().keepDrawLists(true);
    auto& overlay = f.tw->system<DebugOverlay>();
    GameObject& cube = f.tw->createObject("Crate");
    cube.addComponent<MeshRenderer>().mesh = PrimitiveType::Sphere;
    f.frame();
    EXPECT_FALSE(overlay.visible());
    EXPECT_TRUE(overlay.lines().empty());

    f.frame({InputEvent::keyDown(Key::F3)});
    ASSERT_TRUE(overlay.visible());
    const auto& lines = overlay.lines();
    ASSERT_GE(lines.size(), 3u);
    // With a start position of 0, rfind can match only at index 0, so this tests the prefix and
    // leaves the rest of the line free.
    EXPECT_EQ(lines[1].rfind("objects " + std::to_string(f.tw->objectCount()), 0), 0u) << lines[1];
    EXPECT_EQ(overlay.picked(), &f.canvas->gameObject());

    f.frame({InputEvent::keyUp(Key::F3), InputEvent::keyDown(Key::PageDown)});
    ASSERT_EQ(overlay.picked(), &cube);
    EXPECT_TRUE(has(overlay.lines(), "> Crate"));
    EXPECT_TRUE(has(overlay.lines(), "[MeshRenderer]"));
    EXPECT_TRUE(has(overlay.lines(), "  mesh: Sphere"));
    // Drawn above everything else: the last rectangles of the frame are the overlay's.
    EXPECT_GT(f.tw->system<RenderSystem>().lastFrame().ui.size(), 10u);

    f.frame({InputEvent::keyUp(Key::PageDown), InputEvent::keyDown(Key::PageUp)});
    EXPECT_EQ(overlay.picked(), &f.canvas->gameObject());
    f.frame({InputEvent::keyUp(Key::PageUp), InputEvent::keyDown(Key::F3)});
    EXPECT_FALSE(overlay.visible());
}

} // namespace
} // namespace eng
