// The gamepad walks a screen's buttons with the d-pad and presses the one it is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace eng;

namespace {

struct GamepadFocus : ::testing::Test {
    test::UiFixture f{800, 600, {800, 600}};
    std::vector<std::string> clicks;

    Button& button(const char* name, Vec2 pos, GameObject* parent = nullptr) {
        RectTransform& rt = f.rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {160, 60}, parent);
        rt.gameObject().addComponent<Image>();
        auto& b = rt.gameObject().addComponent<Button>();
        b.addListener([this, name] { clicks.emplace_back(name); });
        return b;
    }

    static InputEvent pad(GamepadButton b, bool down = true) {
        InputEvent e;
        e.type = down ? InputEvent::Type::GamepadButtonDown : InputEvent::Type::GamepadButtonUp;
        e.button = b;
        return e;
    }
    void tap(GamepadButton b) {
        f.frame({pad(b)});
        f.frame({pad(b, false)});
    }
    std::string focused() {
        GameObject* o = f.ui().focusedObject();
        return o ? o->name() : "";
    }
};

TEST_F(GamepadFocus, TheDpadWalksTheButtonsAndSouthPressesTheOneItIsOn) {
    button("Play", {0, 100});
    button("Store", {0, 20});
    button("Options", {-90, -60});
    button("Quit", {90, -60});
    f.frame();
    EXPECT_FALSE(f.ui().focusShown());
    tap(GamepadButton::DpadDown); // nothing focused yet: the top one
    EXPECT_EQ(focused(), "Play");
    EXPECT_TRUE(f.ui().focusShown());
    tap(GamepadButton::DpadDown);
    EXPECT_EQ(focused(), "Store");
    tap(GamepadButton::DpadDown);
    EXPECT_EQ(focused(), "Options"); // two as near: the first made
    tap(GamepadButton::DpadRight);
    EXPECT_EQ(focused(), "Quit");
    tap(GamepadButton::DpadRight); // nothing further: stays
    EXPECT_EQ(focused(), "Quit");
    f.frame({pad(GamepadButton::South)});
    EXPECT_EQ(clicks, std::vector<std::string>{"Quit"});
    // The press went to the button: nothing later in the frame sees it.
    EXPECT_FALSE(f.input().getButtonDown(GamepadButton::South));
    f.frame({pad(GamepadButton::South, false)});

    // The pointer takes over: the frame goes, South no longer presses.
    f.frame({InputEvent::pointerDown({5, 5})});
    f.frame({InputEvent::pointerUp({5, 5})});
    EXPECT_FALSE(f.ui().focusShown());
    tap(GamepadButton::South);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(GamepadFocus, ButtonsUnderAnotherScreenOrSwitchedOffAreSkipped) {
    button("Below", {0, 100});
    Button& off = button("Off", {0, 20});
    off.interactable = false;
    // A second canvas over the left half covers the first button's centre.
    GameObject& top = f.tw->createObject("Top");
    auto& canvas = top.addComponent<Canvas>();
    canvas.referenceResolution = {800, 600};
    canvas.sortingOrder = 10;
    top.addComponent<RectTransform>();
    RectTransform& shade = f.rect("Shade", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &top);
    shade.gameObject().addComponent<Image>();
    button("Over", {0, -100}, &top);
    f.frame();
    tap(GamepadButton::DpadDown);
    EXPECT_EQ(focused(), "Over");
    tap(GamepadButton::DpadUp);
    EXPECT_EQ(focused(), "Over");
}

} // namespace
