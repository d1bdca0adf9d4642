/*
 * Drives Button, Slider and BackKey through simulated frames on an 800 by 600 screen. The scenes
 * build on UiFixture: a test passes input events to frame() and then looks at state, tints, values
 * and counts. Button presses are seen in two ways, through an operation that onClick names on a
 * Counter component and through added listeners. Positions follow from anchors, pivot and size, so
 * the pointer coordinates in the tests depend on the rectangles set up in the scenes.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/BackKey.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace eng {
namespace {

using test::UiFixture;

// A scene behaviour with an operation a button can name.
class Counter final : public Behaviour {
public:
    ENG_COMPONENT(Counter)
    int presses = 0;
    // Registers the increment under the name that onClick entries pair with this component; the
    // two strings must match for a press to be counted.
    void reflect(Fields& f) override { f.op("Pressed", [this] { ++presses; }); }
};

// The button is 200 by 80 and centred, so it covers x from 300 to 500 and y from 260 to 340.
struct ButtonScene : UiFixture {
    Button* button;
    Counter* counter;
    int listened = 0;
    ButtonScene() : UiFixture(800, 600, {800, 600}) {
        RectTransform& rt = rect("Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
        // The image is the graphic that takes the button's tint and gives the pointer something to
        // hit.
        rt.gameObject().addComponent<Image>();
        button = &rt.gameObject().addComponent<Button>();
        counter = &tw->createObject("Director").addComponent<Counter>();
        button->onClick.push_back({counter, "Pressed"});
        button->addListener([this] { ++listened; });
    }
    void tap(Vec2 down, Vec2 up) {
        frame({InputEvent::pointerDown(down)});
        frame({InputEvent::pointerUp(up)});
        frame();
    }
};

TEST(Button, ScriptedPointerClickCallsItsOperationThenListeners) {
    ButtonScene s;
    // The release is 10 by 5 away from the press but still on the button, so it counts as a click.
    s.tap({400, 300}, {410, 305});
    EXPECT_EQ(s.counter->presses, 1);
    EXPECT_EQ(s.listened, 1);
    EXPECT_EQ(s.ui().focusedObject(), &s.button->gameObject());
}

// Frames without a pointer keep the last layout; the first pointer must meet the UI as it is now.
TEST(Button, MovedOrDestroyedBetweenFramesTheButtonIsPressedWhereItIsNowOrNotAtAll) {
    ButtonScene s;
    s.frame();
    s.frame();
    // Moves the button to x from 550 to 750: 400 now misses it and 650 is its centre.
    s.button->getComponent<RectTransform>()->anchoredPosition = {250, 0};
    s.tap({400, 300}, {400, 300});
    EXPECT_EQ(s.counter->presses, 0) << "where it was";
    s.tap({650, 300}, {650, 300});
    EXPECT_EQ(s.counter->presses, 1) << "where it is";
    // s.button must not be used after this. The counter sits on a different object, Director, and
    // can still be read.
    s.tw->destroy(&s.button->gameObject());
    s.frame();
    s.tap({650, 300}, {650, 300});
    EXPECT_EQ(s.counter->presses, 1);
}

TEST(Button, NoClickWhenReleasedOutsideOrNotInteractableOrMissed) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool interactable;
    };
    // x = 700 lies beyond the button's right edge at 500, so both press and release have to be on
    // the button.
    const Case cases[] = {
        {"released outside", {400, 300}, {700, 300}, true},
        {"pressed outside", {700, 300}, {400, 300}, true},
        {"not interactable", {400, 300}, {400, 300}, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case starts both counts at zero.
        ButtonScene s;
        s.button->interactable = c.interactable;
        s.tap(c.down, c.up);
        EXPECT_EQ(s.counter->presses, 0) << c.what;
        EXPECT_EQ(s.listened, 0) << c.what;
    }
}

TEST(Button, TopmostControlWinsAndStatesTint) {
    ButtonScene s;
    // A second button drawn later (on top) over the right half of the first.
    RectTransform& rt = s.rect("Over", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {200, 80});
    // With its pivot on the left edge, this button covers x from 400 to 600. 450 therefore lies on
    // both buttons and 350 only on the first.
    auto& img = rt.gameObject().addComponent<Image>();
    auto& top = rt.gameObject().addComponent<Button>();
    int topClicks = 0;
    top.addListener([&] { ++topClicks; });
    s.tap({450, 300}, {450, 300});
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(s.counter->presses, 0);
    s.tap({350, 300}, {350, 300});
    EXPECT_EQ(s.counter->presses, 1);

    // Pressed tint while held over it, disabled tint when not interactable.
    s.frame({InputEvent::pointerDown({450, 300})});
    EXPECT_EQ(top.state(), SelectionState::Pressed);
    EXPECT_EQ(img.tint(), top.pressedColor);
    s.frame({InputEvent::pointerUp({450, 300})});
    top.interactable = false;
    // The tint follows a change of interactable once a frame has run.
    s.frame();
    EXPECT_EQ(img.tint(), top.disabledColor);
    EXPECT_EQ(img.color, Rgba::white()); // the graphic's own colour is left alone
}

TEST(Button, PictureSwapDoesNotTint) {
    ButtonScene s;
    s.button->transition = Transition::SpriteSwap;
    auto* img = s.button->gameObject().getComponent<Image>();
    s.frame({InputEvent::pointerDown({400, 300})});
    // The state still changes under SpriteSwap; what differs is how it is shown.
    EXPECT_EQ(s.button->state(), SelectionState::Pressed);
    EXPECT_EQ(img->tint(), Rgba::white());
    EXPECT_EQ(img->shownSprite(), nullptr); // no pressed picture given: the normal one shows
}

TEST(Slider, ValueIsClampedAndFillFollows) {
    UiFixture f(800, 600, {800, 600});
    RectTransform& bar = f.rect("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 20});
    bar.gameObject().addComponent<Image>(); // the background catches the pointer
    auto& slider = bar.gameObject().addComponent<Slider>();
    // The anchors span the whole bar at first. The slider then moves anchorMax.x to its normalized
    // value, which sets how much of the bar is filled.
    RectTransform& fill = f.rect("Fill", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, &bar.gameObject());
    slider.fillRect = &fill;
    std::vector<float> seen;
    slider.addListener([&](float v) { seen.push_back(v); });
    struct Case {
        float set, expected;
    };
    // NaN compares false with both limits, so clamping by comparison alone could let it through;
    // it has to end up as 0.
    for (Case c : {Case{0.25f, 0.25f}, Case{5, 1}, Case{-3, 0}, Case{NAN, 0}}) {
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(fill.anchorMax.x, c.expected) << c.set;
    }
    // Four sets give three calls: NaN became 0, which the slider already held after -3, and an
    // unchanged value is not announced.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0}));
    slider.minValue = 10;
    slider.maxValue = 20;
    slider.wholeNumbers = true;
    slider.setValue(14.6f);
    EXPECT_FLOAT_EQ(slider.value(), 15);
    // 14.6 was rounded to 15, and (15 - 10) / (20 - 10) is 0.5.
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.5f);
    // Dragging along the bar sets the value from the pointer.
    f.frame({InputEvent::pointerDown({300, 300})});
    // The bar covers x from 200 to 600, so 300 is a quarter of the way: 10 + 0.25 * 10 = 12.5,
    // which rounds up to 13.
    EXPECT_FLOAT_EQ(slider.value(), 13);
    f.frame({InputEvent::pointerMove({700, 300})});
    // The pointer is past the bar's end at 600 but still held down, so the drag goes on and the
    // value stops at the maximum.
    EXPECT_FLOAT_EQ(slider.value(), 20);
    f.frame({InputEvent::pointerUp({700, 300})});
}

} // namespace
} // namespace eng

namespace eng {
namespace {

// A screen's way back under an open panel with its own close button.
struct BackKeyScene : test::UiFixture {
    // Shared by both buttons, so it counts presses of either; a listener on one of them tells
    // which it was.
    Counter* counter;
    Button* close;
    Button* back;
    BackKey* key;
    GameObject* panel;
    BackKeyScene() : UiFixture(800, 600, {800, 600}) {
        counter = &tw->createObject("Director").addComponent<Counter>();
        auto make = [&](const char* name, GameObject* parent) {
            // These buttons get no image, since BackKey presses them without the pointer.
            Button& b = rect(name, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}, parent).gameObject().addComponent<Button>();
            b.onClick.push_back({counter, "Pressed"});
            return &b;
        };
        back = make("BackButton", nullptr);
        panel = &rect("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).gameObject();
        close = make("CloseButton", panel);
        key = &tw->createObject("Back Key").addComponent<BackKey>();
        // The order is the priority: back gets its turn only when close cannot be pressed.
        key->buttons = {close, back};
    }
};

TEST(BackKey, PressesTheFirstShownInteractableButtonOncePerPress) {
    BackKeyScene s;
    int backs = 0;
    s.back->addListener([&] { ++backs; });
    // Hiding the panel hides the close button inside it, so the next Escape falls through to back.
    s.close->addListener([&s] { s.panel->setActive(false); });

    s.frame({InputEvent::keyDown(Key::Escape)});
    EXPECT_EQ(s.counter->presses, 1) << "the panel's close button alone";
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_EQ(backs, 0);
    s.frame(); // held: no second press
    EXPECT_EQ(s.counter->presses, 1);
    s.frame({InputEvent::keyUp(Key::Escape)});

    s.frame({InputEvent::keyDown(Key::Escape)});
    EXPECT_EQ(backs, 1) << "the panel hidden, the way back";
    s.frame({InputEvent::keyUp(Key::Escape)});

    s.back->interactable = false;
    s.frame({InputEvent::keyDown(Key::Escape)});
    EXPECT_EQ(backs, 1) << "nothing pressable, nothing pressed";
    s.frame({InputEvent::keyUp(Key::Escape), InputEvent::keyDown(Key::Space), InputEvent::keyDown(Key::P)});
    // One press came from close and one from back. Escape with back not interactable, Space and P
    // added none.
    EXPECT_EQ(s.counter->presses, 2);
}

TEST(BackKey, AGamepadsEastButtonGoesBackTooAndADestroyedButtonIsSkipped) {
    BackKeyScene s;
    int backs = 0;
    s.back->addListener([&] { ++backs; });
    // The close button goes with its panel while key->buttons still lists it first, so BackKey has
    // to pass over that entry to reach back.
    s.tw->destroy(s.panel);
    s.frame();
    InputEvent down;
    down.type = InputEvent::Type::GamepadButtonDown;
    down.button = GamepadButton::East;
    s.frame({down});
    EXPECT_EQ(backs, 1);
}

} // namespace
} // namespace eng
