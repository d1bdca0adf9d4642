/*
 * Drives Input with ready-made engine events and checks the touch and key state it reports frame
 * by frame. Events pushed before beginFrame take effect in that frame, and later frames build on
 * the state left behind, so the number and order of frame calls matter. The tests follow a touch
 * through its phases, then finger ids, unknown pointers and key edges.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace eng {
namespace {

// Pushes must come before beginFrame for the events to count in this frame. Called without events
// it lets a frame pass, which is how the tests age a touch or retire an ended one.
void frame(Input& in, std::vector<InputEvent> events = {}) {
    for (const InputEvent& e : events)
        in.push(e);
    in.beginFrame(1.0f / 60, 1.0f / 60);
}

TEST(Touch, PhasesAcrossFrames) {
    Input in;
    frame(in, {InputEvent::pointerDown({10, 20}, 7)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    // The pointer's own id, 7, is not passed on; fingers are numbered from 0.
    EXPECT_EQ(in.touches()[0].fingerId, 0);
    frame(in);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    frame(in, {InputEvent::pointerMove({13, 24}, 7), InputEvent::pointerMove({15, 30}, 7)});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // Both moves merge into one delta, measured from the last frame's position: (15, 30) - (10,
    // 20) = (5, 10).
    EXPECT_EQ(in.touches()[0].deltaPosition, (Vec2{5, 10}));
    EXPECT_EQ(in.touches()[0].position, (Vec2{15, 30}));
    frame(in);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touches()[0].deltaPosition, (Vec2{0, 0}));
    frame(in, {InputEvent::pointerUp({16, 30}, 7)});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    // The release may bring a last movement of its own, 16 - 15 = 1, which is reported with Ended
    // rather than as a separate Moved.
    EXPECT_EQ(in.touches()[0].deltaPosition, (Vec2{1, 0}));
    frame(in);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Touch, TapWithinOneFrameStillBeginsThenEnds) {
    Input in;
    frame(in, {InputEvent::pointerDown({5, 5}), InputEvent::pointerUp({5, 5})});
    ASSERT_EQ(in.touchCount(), 1);
    // The release is held back for a frame, so code that polls once per frame sees both Began and
    // Ended.
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    frame(in);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    frame(in);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Touch, FingersGetLowestFreeIdsAndCancel) {
    Input in;
    frame(in, {InputEvent::pointerDown({1, 1}, 100), InputEvent::pointerDown({2, 2}, 200)});
    frame(in, {InputEvent::pointerUp({1, 1}, 100)});
    // The ended touch is still listed in the frame of its release. This further frame removes it
    // and frees id 0.
    frame(in);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].fingerId, 1);
    frame(in, {InputEvent::pointerDown({3, 3}, 300)});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].fingerId, 0); // the new finger took the freed id
    EXPECT_EQ(in.touches()[0].position, (Vec2{3, 3}));
    frame(in, {InputEvent::pointerCancel(200)});
    // A cancel brings no position, so the touch keeps its last one. It sits at index 1 because the
    // newer finger, with the lower id, comes first.
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Canceled);
    EXPECT_EQ(in.touches()[1].position, (Vec2{2, 2}));
}

TEST(Touch, MovesOfUnknownPointersAreIgnored) {
    Input in;
    frame(in, {InputEvent::pointerMove({4, 4}, 9), InputEvent::pointerUp({4, 4}, 9)});
    EXPECT_EQ(in.touchCount(), 0);
    // Without a press there is no touch, but the pointer's position is still tracked, as hovering
    // needs.
    ASSERT_TRUE(in.pointerPosition());
    EXPECT_EQ(*in.pointerPosition(), (Vec2{4, 4}));
}

TEST(Touch, KeyEdgesLastOneFrame) {
    Input in;
    frame(in, {InputEvent::keyDown(Key::Space)});
    EXPECT_TRUE(in.getKeyDown(Key::Space));
    EXPECT_TRUE(in.getKey(Key::Space));
    frame(in, {InputEvent::keyDown(Key::Space)}); // a repeat is no new press
    EXPECT_FALSE(in.getKeyDown(Key::Space));
    frame(in, {InputEvent::keyUp(Key::Space)});
    EXPECT_TRUE(in.getKeyUp(Key::Space));
    EXPECT_FALSE(in.getKey(Key::Space));
}

} // namespace
} // namespace eng
