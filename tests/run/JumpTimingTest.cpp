// From a press to the ball's lift, counted in frames and physics steps at several frame rates.
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "run/JumpControl.h"
#include "run/PlayerController.h"

namespace {

/// Notes the ball's height at the start of every physics step.
class StepProbe final : public eng::Behaviour {
public:
    ENG_COMPONENT(StepProbe)
    eng::Transform* ball = nullptr;
    std::vector<float> heights;
    void fixedUpdate() override { heights.push_back(ball->position().y); }
};

struct JumpCase {
    const char* name;
    double frameDelta;
};

class JumpTiming : public ::testing::TestWithParam<JumpCase> {};

// A press read at the start of a frame lifts the ball in the first physics step after it: in the
// steps of that same frame when it has any, so the frame drawn at its end already shows the lift;
// otherwise in the next frame's first step.
TEST_P(JumpTiming, APressLiftsTheBallAtTheFirstPhysicsStepAfterIt) {
    eng::test::TestWorld tw(1, GetParam().frameDelta);
    eng::World& world = tw.world();
    world.system<eng::Physics>();
    auto& go = world.createObject("Ball");
    go.transform().setPosition({0, 50, 0}); // high up: it falls freely for the whole test
    auto& body = go.addComponent<eng::Rigidbody>();
    auto& sphere = go.addComponent<eng::SphereCollider>();
    auto& ball = go.addComponent<PlayerController>();
    ball.playerCollider = &sphere;
    ball.JUMP_SPEED = 0; // world gravity only
    auto& control = world.createObject("Controls").addComponent<JumpControl>();
    control.taps = false;
    control.onJump.emplace_back(eng::Handle<eng::Behaviour>(&ball), "ProcessInputJumpOnce");
    auto& probe = world.createObject("Probe").addComponent<StepProbe>();
    probe.ball = &go.transform();
    world.runFrames(12); // falling
    ASSERT_LT(body.velocity().y, 0);

    eng::Input& in = world.system<eng::InputSystem>().input();
    for (int press = 0; press < 6; ++press) {
        SCOPED_TRACE(press);
        ball.canJump = true;
        in.push(eng::InputEvent::keyDown(eng::Key::Space));
        // Frames until the one with a physics step; the press must not have waited past it.
        int frames = 0;
        size_t stepsBefore = probe.heights.size();
        do {
            world.frame();
            ++frames;
            if (frames == 1)
                in.push(eng::InputEvent::keyUp(eng::Key::Space));
        } while (probe.heights.size() == stepsBefore && frames < 10);
        ASSERT_GT(probe.heights.size(), stepsBefore);
        // The frame's first step already rose: the ball drawn at the frame's end is higher than
        // where that step began, and higher than before the press.
        const float startOfFirstStep = probe.heights[stepsBefore];
        const size_t stepsThisFrame = probe.heights.size() - stepsBefore;
        const float endOfFirstStep =
            stepsThisFrame > 1 ? probe.heights[stepsBefore + 1] : go.transform().position().y;
        EXPECT_GT(endOfFirstStep, startOfFirstStep);
        EXPECT_GT(go.transform().position().y, startOfFirstStep);
        EXPECT_GT(body.velocity().y, 0);
        // Rising frames are as many as a frame with a step takes to come: at 60 and 30 frames a
        // second every frame has one; at 144 at most three frames go by without.
        EXPECT_LE(frames, GetParam().frameDelta < 0.01 ? 3 : 2);
        world.runSeconds(0.6); // the jump runs out; the ball falls again
        ASSERT_LT(body.velocity().y, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, JumpTiming,
                         ::testing::Values(JumpCase{"thirty", 1.0 / 30}, JumpCase{"sixty", 1.0 / 60},
                                           JumpCase{"hundredFortyFour", 1.0 / 144}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
