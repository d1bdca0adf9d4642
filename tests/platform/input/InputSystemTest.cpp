#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"

namespace eng {
namespace {

// The world's frame applies input with its scaled delta: a paused game does not move the axis.
TEST(InputSystem, FramesApplyScriptedInputWithTheScaledDelta) {
    test::TestWorld tw;
    Input& in = tw->system<InputSystem>().input();
    in.script({ScriptedFrame{{InputEvent::keyDown(Key::D), InputEvent::pointerDown({5, 5})}, {}}});
    tw.frames(1);
    EXPECT_NEAR(in.getAxis("Horizontal"), 0.05f, 1e-5f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    tw->time().setTimeScale(0);
    tw.frames(5);
    EXPECT_NEAR(in.getAxis("Horizontal"), 0.05f, 1e-5f);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
}

} // namespace
} // namespace eng
