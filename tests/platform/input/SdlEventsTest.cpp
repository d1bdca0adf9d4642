/*
 * Checks how raw SDL events turn into the engine's input state. Events are built by hand, so no
 * window or device is needed, and pass through translateSdlEvent with a fixed viewport. The touch
 * and wheel tests then push the results into an Input and begin a frame, while the key and stick
 * tests look at the translated event directly. Touch state carries over from one fed frame to the
 * next, so the order of the feed calls is part of each test.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/detail/SdlEvents.h"

namespace eng {
namespace {

const detail::SdlViewport kView{800, 600, 1600, 1200}; // a 2x high-density window

// Events that translateSdlEvent turns down are dropped here, so a test sees the filtering as
// touches that never appear. The frame begins once, after the pushes, which puts the whole list
// into one frame; an empty list is a frame without input.
void feed(Input& in, std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) {
        InputEvent out;
        if (detail::translateSdlEvent(e, kView, out))
            in.push(out);
    }
    in.beginFrame(1.0f / 60, 1.0f / 60);
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

TEST(SdlEvents, FingerEventsBecomeTouchPhasesInPixelsFromBottomLeft) {
    Input in;
    feed(in, {finger(SDL_FINGERDOWN, 42, 0.25f, 0.25f)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    // x is 0.25 * 1600 = 400. SDL counts y from the top, so 0.25 down becomes (1 - 0.25) * 1200 =
    // 900 from the bottom.
    EXPECT_EQ(in.touches()[0].position, (Vec2{400, 900}));
    feed(in, {finger(SDL_FINGERMOTION, 42, 0.5f, 0.25f)});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].deltaPosition, (Vec2{400, 0}));
    feed(in, {});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    feed(in, {finger(SDL_FINGERUP, 42, 0.5f, 0.25f)});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    feed(in, {});
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(SdlEvents, MouseActsAsOneTouchButNotWhenSynthesisedFromAFinger) {
    Input in;
    // The second press carries SDL's id for mouse events made from touches. If it were let
    // through, a finger would count twice.
    feed(in, {mouse(SDL_MOUSEBUTTONDOWN, 100, 100), mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)});
    ASSERT_EQ(in.touchCount(), 1);
    // Mouse events come in window units, not fractions: 100 * 2 = 200 pixels across, and 1200 -
    // 100 * 2 = 1000 up.
    EXPECT_EQ(in.touches()[0].position, (Vec2{200, 1000}));
    feed(in, {mouse(SDL_MOUSEMOTION, 110, 100)});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].deltaPosition, (Vec2{20, 0}));
    feed(in, {mouse(SDL_MOUSEBUTTONUP, 110, 100)});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
}

TEST(SdlEvents, KeysAndRepeats) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_D;
    SDL_Event repeat = down;
    repeat.key.repeat = 1;
    InputEvent out;
    ASSERT_TRUE(detail::translateSdlEvent(down, kView, out));
    EXPECT_EQ(out.key, Key::D);
    EXPECT_FALSE(detail::translateSdlEvent(repeat, kView, out));
    EXPECT_EQ(detail::keyFromScancode(SDL_SCANCODE_F11), Key::F11);
    // SDL's digit scancodes run from 1 to 9 with 0 last, so 0 needs its own check beside a digit
    // from the run.
    EXPECT_EQ(detail::keyFromScancode(SDL_SCANCODE_0), Key::Num0);
    EXPECT_EQ(detail::keyFromScancode(SDL_SCANCODE_5), Key::Num5);
}

TEST(SdlEvents, WheelStepsLastOneFrameAndFlippedWheelsAreTurnedBack) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Input in;
    feed(in, {e, e});
    // Each event's step of 1 is negated for the flipped direction, and the two add up within the
    // frame to -2.
    EXPECT_EQ(in.wheelDelta(), (Vec2{0, -2}));
    feed(in, {});
    EXPECT_EQ(in.wheelDelta(), (Vec2{0, 0}));
}

TEST(SdlEvents, StickYIsFlippedUp) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The lowest 16-bit value is the stick pushed fully up in SDL. Its size is one more than the
    // highest value, 32767, yet the result must be exactly 1.
    e.caxis.value = -32768;
    InputEvent out;
    ASSERT_TRUE(detail::translateSdlEvent(e, kView, out));
    EXPECT_EQ(out.axis, 1);
    EXPECT_FLOAT_EQ(out.value, 1.0f);
}

} // namespace
} // namespace eng
