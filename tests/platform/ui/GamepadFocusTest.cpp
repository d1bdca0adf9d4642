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
    static InputEvent connected() {
        InputEvent e;
        e.type = InputEvent::Type::GamepadConnected;
        return e;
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

// A pad player's first input lands on the screen's main button, so A plays at once.
TEST_F(GamepadFocus, ThePadStartsOnThePrimaryButtonAndSouthPressesIt) {
    for (bool plugged : {true, false}) {
        SCOPED_TRACE(plugged ? "pad plugged in" : "first pad input is South");
        test::UiFixture g{800, 600, {800, 600}};
        std::vector<std::string> pressed;
        auto add = [&](const char* name, Vec2 pos) {
            RectTransform& rt = g.rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {160, 60});
            rt.gameObject().addComponent<Image>();
            auto& b = rt.gameObject().addComponent<Button>();
            b.addListener([&pressed, name] { pressed.emplace_back(name); });
            return &b;
        };
        add("Coins", {0, 200});
        add("Play", {0, 50})->primary = true;
        g.frame();
        EXPECT_FALSE(g.ui().focusShown());
        if (plugged) {
            g.frame({connected()});
            EXPECT_TRUE(g.ui().focusShown());
            ASSERT_NE(g.ui().focusedObject(), nullptr);
            EXPECT_EQ(g.ui().focusedObject()->name(), "Play");
        }
        g.frame({pad(GamepadButton::South)});
        EXPECT_EQ(pressed, std::vector<std::string>{"Play"});
    }
}

TEST_F(GamepadFocus, TheFocusFollowsTheShownScreensPrimaryAndAGoneFocusLeavesSouthToTheGame) {
    Button& play = button("Play", {0, 100});
    play.primary = true;
    Button& resume = button("Resume", {0, -100});
    resume.primary = true;
    resume.gameObject().setActive(false);
    // The game screen's own control: the pad has a button for it, the focus never lands there.
    Button& fire = button("Fire", {300, -250});
    fire.navigable = false;
    f.frame({connected()});
    EXPECT_EQ(focused(), "Play");
    tap(GamepadButton::DpadDown); // nothing below but the game's control
    EXPECT_EQ(focused(), "Play");

    // Play starts the game: the menu goes and nothing takes South from the game.
    play.gameObject().setActive(false);
    f.frame();
    f.frame({pad(GamepadButton::South)});
    EXPECT_TRUE(f.input().getButtonDown(GamepadButton::South));
    f.frame({pad(GamepadButton::South, false)});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(f.ui().focusShown());

    // A pause screen: the focus is on its main button before any further input.
    resume.gameObject().setActive(true);
    f.frame(); // the screen's layout
    f.frame();
    EXPECT_EQ(focused(), "Resume");
    EXPECT_TRUE(f.ui().focusShown());
    tap(GamepadButton::South);
    EXPECT_EQ(clicks, std::vector<std::string>{"Resume"});
}

TEST_F(GamepadFocus, TheStickStepsTheFocusPastADeadZoneThenRepeatsAfterADelay) {
    button("A", {0, 210}).primary = true;
    button("B", {0, 70});
    button("C", {0, -70});
    button("D", {0, -210});
    // Menus show while the game is paused: the repeat runs on unscaled time.
    f.tw->time().setTimeScale(0);
    f.frame({connected()});
    ASSERT_EQ(focused(), "A");
    auto stick = [&](float y, int frames) {
        f.frame({InputEvent::gamepadAxis(1, y)});
        for (int i = 1; i < frames; ++i)
            f.frame();
    };
    stick(-0.4f, 30); // inside the dead zone
    EXPECT_EQ(focused(), "A");
    stick(-0.9f, 1);
    EXPECT_EQ(focused(), "B"); // at once
    stick(-0.9f, 20);          // held a third of a second: no repeat yet
    EXPECT_EQ(focused(), "B");
    stick(-0.9f, 6); // past the first delay
    EXPECT_EQ(focused(), "C");
    stick(-0.45f, 12); // eased back but not let go: it keeps repeating
    EXPECT_EQ(focused(), "D");
    stick(0, 1);
    stick(0.8f, 1); // let go and pushed the other way: at once
    EXPECT_EQ(focused(), "C");
}

} // namespace
