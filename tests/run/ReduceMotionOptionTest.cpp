// The options screen's reduce-motion row reaches the run's effects: after it, the next run's
// camera shake and landing squash stay still.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScriptedClicks.h"
#include "progress/OptionsScreen.h"
#include "run/CameraShake.h"
#include "run/LandingSquash.h"

using progress_test::ProgressTest;

namespace {

// Starts in an empty scene 0, so neither effect exists while the option is changed. Loading scene
// 1 runs the builder, which fills shake and squash through the captured this; until then both are
// null.
struct ReduceMotionOption : ProgressTest, ::testing::WithParamInterface<bool> {
    CameraShake* shake = nullptr;
    LandingSquash* squash = nullptr;

    ReduceMotionOption() {
        scenes.scenes[0] = [](eng::World&) {};
        scenes.scenes[1] = [this](eng::World& w) {
            auto& cam = w.createObject("Main Camera");
            cam.addComponent<eng::Camera>();
            shake = &cam.addComponent<CameraShake>();
            auto& ball = w.createObject("Ball");
            auto& body = w.createObject("Body");
            body.transform().setParent(&ball.transform(), false);
            squash = &ball.addComponent<LandingSquash>();
            squash->parts.emplace_back(&body);
        };
        startIn(0);
    }
};

TEST_P(ReduceMotionOption, TheRowTurnsTheRunsEffectsOff) {
    const bool reduce = GetParam();
    // The false case never opens the options screen, so it also checks that both effects run with
    // nothing stored.
    if (reduce) {
        OptionsScreen& options = world.system<OptionsScreen>();
        options.open(OptionsScreen::Page::Accessibility);
        // A frame passes after opening the page before its row is looked up by name, and another
        // after the click before the screen closes.
        tw.frames(1);
        eng::Button* row = eng::ScriptedClicks::findButton(world, "ReduceMotion");
        ASSERT_NE(row, nullptr);
        row->click();
        tw.frames(1);
        options.close();
    }
    // loadScene() only asks for the scene; the frames that follow carry out the load, and the
    // builder sets the pointers then.
    world.loadScene(1);
    tw.frames(2);
    ASSERT_NE(shake, nullptr);
    // No frame runs between these calls and the checks, so each effect must report its state as
    // soon as it is triggered.
    shake->shake();
    squash->squash();
    EXPECT_EQ(shake->shaking(), !reduce);
    EXPECT_EQ(squash->squashing(), !reduce);
}

INSTANTIATE_TEST_SUITE_P(Motion, ReduceMotionOption, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Reduced" : "Full"; });

} // namespace
