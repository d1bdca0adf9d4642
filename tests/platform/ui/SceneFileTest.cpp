/*
 * Builds a UI from a scene file on disk and checks the live objects: field values, references
 * between components, and a pointer click that travels from scripted input through the button to
 * an operation on a component defined here. A separate test asks the UI system for a font whose
 * path is a named pipe and expects a logged refusal.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "UiFixture.h"
#include "platform/data/ContentLibrary.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StyledText.h"

namespace eng {
namespace {

// Stands in for game code at the end of a button press. Only the reflected operation raises the
// count, so a count of 1 shows that it ran exactly once.
class Counter final : public Behaviour {
public:
    ENG_COMPONENT(Counter)
    int presses = 0;
    void reflect(Fields& f) override { f.op("Pressed", [this] { ++presses; }); }
};

// The UI declared in a scene file: fields, component references and the button's operation.
TEST(UiSceneFile, MenuLoadsLaysOutAndClicks) {
    test::TestWorld tw;
    tw->system<RenderSystem>().setScreenSize(1600, 1200);
    tw->system<RenderSystem>().keepDrawLists(true);
    ComponentRegistry registry;
    // The types are registered before the scene is built, since the scene file can refer to
    // components only through this registry.
    registerUiComponents(registry);
    registry.add<Counter>();
    auto& lib = tw->provide(std::make_unique<ContentLibrary>(
        tw.world(), std::filesystem::path(BLITZORB_TEST_SOURCE_DIR) / "tests/platform/ui/fixtures/assets", registry));
    auto built = lib.buildScene("scenes/Menu.json");
    // Joins the build problems into one text so that a failed load prints its reasons.
    std::string why;
    for (const auto& p : built.problems)
        why += p.text() + "\n";
    ASSERT_TRUE(built.ok()) << why;

    auto* slider = tw->findObjectOfType<Slider>();
    ASSERT_TRUE(slider);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    ASSERT_TRUE(slider->fillRect);
    // The slider shows its value through the fill's right anchor: 4 puts it at 0.4 of the width.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.4f);
    auto* scroll = tw->findObjectOfType<ScrollView>();
    ASSERT_TRUE(scroll && scroll->content);
    EXPECT_EQ(scroll->content->gameObject().name(), "Card Holder");
    auto* label = tw->findObjectOfType<StyledText>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);

    // Screen 1600x1200 on 800x600: scale 2. The button sits 40 units above the bottom centre.
    Input& in = tw->system<InputSystem>().input();
    // Press and release come in successive frames at the same point; pixel (800, 150) is (400, 75)
    // in canvas units.
    in.script({ScriptedFrame{{InputEvent::pointerDown({800, 150})}, {}}, ScriptedFrame{{InputEvent::pointerUp({800, 150})}, {}}});
    tw.frames(3);
    auto* counter = tw->findObjectOfType<Counter>();
    EXPECT_EQ(counter->presses, 1);
    auto* button = tw->findObjectOfType<Button>();
    EXPECT_EQ(button->targetGraphic.get(), button->gameObject().getComponent<Image>());
    EXPECT_GT(tw->system<RenderSystem>().lastFrame().ui.size(), 5u);
}

} // namespace
} // namespace eng

namespace eng {

// A FIFO named as a font would stall the font loader for good: it is refused without being opened.
TEST(UiSceneFile, AFontThatIsNoRegularFileIsRefusedUnopened) {
    test::TempFolder assets;
    std::filesystem::create_directories(assets.path() / "fonts");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // loader that opened it would hang the test.
    ASSERT_EQ(::mkfifo((assets.path() / "fonts/Stall.ttf").c_str(), 0600), 0);
    test::TestWorld tw;
    tw->provide(std::make_unique<ContentLibrary>(tw.world(), assets.path(), ComponentRegistry{}));
    EXPECT_EQ(tw->system<UiSystem>().font("fonts/Stall.ttf", false), nullptr);
    // A null font alone could have other causes; the message pins down the reason.
    EXPECT_TRUE(tw->log().contains("cannot read font fonts/Stall.ttf is a FIFO, not a regular file"));
}

} // namespace eng
