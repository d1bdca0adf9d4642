/*
 * Feeds key and gamepad events to an Input, steps it frame by frame and checks the smoothed and
 * the raw axis values. Pushed events take effect at the next beginFrame, which takes the scaled
 * frame time first and the unscaled one second. Overrides, scripted frames and focus loss are
 * checked against the same smoothing.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace eng {
namespace {

// At 3 units per second, a frame of 1/60 s moves an axis by 0.05, the step behind most expected
// values here.
constexpr float kDt = 1.0f / 60;

struct Step {
    const char* what;
    std::vector<InputEvent> events; // applied at the first of the frames
    int frames;
    float expected;
};

// Keyboard "Horizontal" at 60 fps: 3 units/s towards the pressed side, 3 back, snap on reversal.
TEST(InputAxis, HorizontalSmoothingOverFrames) {
    // The steps share one Input, so each starts from the value the previous one left: 1 + 19
    // frames of 0.05 reach 1, ten frames of release fall to 0.5, and pressing left drops to 0
    // before taking its first step to -0.05.
    const Step steps[] = {
        {"right held, one frame", {InputEvent::keyDown(Key::Right)}, 1, 0.05f},
        {"right held, 20 frames", {}, 19, 1.0f},
        {"stays at 1", {}, 10, 1.0f},
        {"released, 10 frames", {InputEvent::keyUp(Key::Right)}, 10, 0.5f},
        {"left at 0.5 snaps through 0", {InputEvent::keyDown(Key::A)}, 1, -0.05f},
        {"left, 19 more", {}, 19, -1.0f},
        {"released, 20 frames", {InputEvent::keyUp(Key::A)}, 20, 0.0f},
        {"both sides held cancel", {InputEvent::keyDown(Key::D), InputEvent::keyDown(Key::Left)}, 5, 0.0f},
    };
    Input input;
    for (const Step& s : steps) {
        for (const InputEvent& e : s.events)
            input.push(e);
        for (int i = 0; i < s.frames; ++i)
            input.beginFrame(kDt, kDt);
        EXPECT_NEAR(input.getAxis("Horizontal"), s.expected, 1e-5f) << s.what;
    }
}

TEST(InputAxis, DeadZoneAndRawValues) {
    InputAxisSettings slow;
    slow.name = "Slow";
    slow.positiveKeys = {Key::P};
    slow.sensitivity = 0.03f; // 0.0005 per frame: under the 0.001 dead zone
    Input input;
    input.defineAxis(slow);
    input.push(InputEvent::keyDown(Key::P));
    input.beginFrame(kDt, kDt);
    EXPECT_EQ(input.getAxis("Slow"), 0.0f);
    EXPECT_EQ(input.getAxisRaw("Slow"), 1.0f);
    // The hidden value keeps growing while 0 is reported: after three frames it is 3 x 0.0005 =
    // 0.0015, above the dead zone.
    input.beginFrame(kDt, kDt);
    input.beginFrame(kDt, kDt);
    EXPECT_NEAR(input.getAxis("Slow"), 0.0015f, 1e-6f);
    EXPECT_EQ(input.getAxis("NoSuchAxis"), 0.0f);
}

TEST(InputAxis, PausedGameFreezesScaledAxisButNotUnscaled) {
    Input input;
    InputAxisSettings menu;
    menu.name = "Menu";
    menu.positiveKeys = {Key::Right};
    menu.unscaledTime = true;
    input.defineAxis(menu);
    input.push(InputEvent::keyDown(Key::Right));
    // A scaled time of 0 is a paused game; Menu still moves because it uses the second argument.
    input.beginFrame(0, kDt);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    EXPECT_NEAR(input.getAxis("Menu"), 0.05f, 1e-6f);
}

TEST(InputAxis, StickBeatsKeysWhenPushedFurther) {
    Input input;
    input.push(InputEvent::gamepadAxis(0, 0.1f)); // inside the stick's dead zone
    input.beginFrame(kDt, kDt);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    input.push(InputEvent::gamepadAxis(0, -0.8f));
    input.beginFrame(kDt, kDt);
    // The stick value is taken at once, without the 0.05 steps of the keys, and the raw value
    // gives only its direction.
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -0.8f);
    EXPECT_EQ(input.getAxisRaw("Horizontal"), -1.0f);
}

TEST(InputAxis, ScriptedAndHeldOverrides) {
    Input input;
    // Each beginFrame uses up one entry: the first fixes the axis for that frame alone, the second
    // presses a key.
    input.script({ScriptedFrame{{}, {{"Horizontal", 0.7f}}}, ScriptedFrame{{InputEvent::keyDown(Key::Right)}, {}}});
    input.beginFrame(kDt, kDt);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.7f);
    input.beginFrame(kDt, kDt);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.05f, 1e-6f);
    EXPECT_TRUE(input.getKeyDown(Key::Right));
    EXPECT_EQ(input.scriptedFramesLeft(), 0u);
    input.setAxisOverride("Horizontal", -2.0f);
    input.beginFrame(kDt, kDt);
    // An override beyond the range is limited, so -2 reads as -1.
    EXPECT_EQ(input.getAxis("Horizontal"), -1.0f);
    input.setAxisOverride("Horizontal", std::nullopt);
    // Clearing the override works without a new frame. Right stayed held and the smoothing went on
    // underneath, from 0.05 to 0.1.
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.1f, 1e-6f);
}

TEST(InputAxis, FocusLossReleasesKeysAndAxes) {
    Input input;
    input.push(InputEvent::keyDown(Key::Right));
    // Ten frames bring the axis to 0.5. Losing focus must then clear it at once, where an ordinary
    // release would leave 0.45 after one frame.
    for (int i = 0; i < 10; ++i)
        input.beginFrame(kDt, kDt);
    InputEvent lost;
    lost.type = InputEvent::Type::FocusLost;
    input.push(lost);
    input.beginFrame(kDt, kDt);
    EXPECT_FALSE(input.getKey(Key::Right));
    EXPECT_TRUE(input.getKeyUp(Key::Right));
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
}

} // namespace
} // namespace eng
