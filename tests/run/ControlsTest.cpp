// The run's controls read the player's bindings: a rebound jump jumps, the old key no longer does,
// and a gamepad works out of the box.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "progress/ControlBindings.h"
#include "run/FireControl.h"
#include "run/GameSceneManager.h"
#include "run/JumpControl.h"

namespace {

// Stands in for the receiver of a control's event: the control calls the operation by its name,
// "Hit", so the name registered here must match the one given to onJump and onFire.
class Counter final : public eng::Behaviour {
public:
    ENG_COMPONENT(Counter)
    int hits = 0;
    void reflect(eng::Fields& f) override { f.op("Hit", [this] { ++hits; }); }
};

// Wires one jump and one fire control to separate counters, so a press that triggers the wrong
// action shows up in the other count.
struct RunControls : ::testing::Test {
    eng::test::TestWorld tw;
    eng::World& world = tw.world();
    eng::Input& input = world.system<eng::InputSystem>().input();
    Counter* jumps = nullptr;
    Counter* shots = nullptr;

    RunControls() {
        auto& controls = world.createObject("Controls");
        jumps = &world.createObject("Jumps").addComponent<Counter>();
        shots = &world.createObject("Shots").addComponent<Counter>();
        auto& jump = controls.addComponent<JumpControl>();
        jump.taps = false;
        jump.onJump.emplace_back(eng::Handle<eng::Behaviour>(jumps), "Hit");
        controls.addComponent<FireControl>().onFire.emplace_back(eng::Handle<eng::Behaviour>(shots), "Hit");
        // Fire works while a run is under way.
        GameSceneManager::gameStarted = true;
        // Gives the new components a frame in the world before the first input is pushed.
        tw.frames(1);
    }
    // The flag is static and outlives this world, so it is cleared for whichever test runs next.
    ~RunControls() override { GameSceneManager::gameStarted = false; }

    // Press and release go into separate frames, so the press is seen as held for a frame and the
    // next tap of the same key counts as a new press.
    void tap(eng::InputEvent down, eng::InputEvent up) {
        input.push(down);
        tw.frames(1);
        input.push(up);
        tw.frames(1);
    }
    void key(eng::Key k) { tap(eng::InputEvent::keyDown(k), eng::InputEvent::keyUp(k)); }
    void pad(eng::GamepadButton b) {
        eng::InputEvent down, up;
        down.type = eng::InputEvent::Type::GamepadButtonDown;
        up.type = eng::InputEvent::Type::GamepadButtonUp;
        down.button = up.button = b;
        tap(down, up);
    }
};

TEST_F(RunControls, TheDefaultsJumpAndFireFromKeysAndTheGamepad) {
    key(eng::Key::Space);
    key(eng::Key::Up);
    pad(eng::GamepadButton::South);
    EXPECT_EQ(jumps->hits, 3);
    key(eng::Key::F);
    pad(eng::GamepadButton::West);
    EXPECT_EQ(shots->hits, 2);
    // Still 3: the two fire inputs must not have jumped as well.
    EXPECT_EQ(jumps->hits, 3);
}

TEST_F(RunControls, ARebindIsWhatJumps) {
    ControlBindings b = ControlBindings::current(world);
    b.bindKey(ControlBindings::Action::Jump, eng::Key::J);
    b.bindButton(ControlBindings::Action::Jump, eng::GamepadButton::RightShoulder);
    b.apply(input);
    // The old inputs are tried first and must leave the count at 0, which shows that a rebind
    // replaces a binding instead of adding one; the new key and button then give 2.
    key(eng::Key::Space);
    pad(eng::GamepadButton::South);
    EXPECT_EQ(jumps->hits, 0);
    key(eng::Key::J);
    pad(eng::GamepadButton::RightShoulder);
    EXPECT_EQ(jumps->hits, 2);
}

TEST_F(RunControls, TheStoredBindingsHoldFromTheFirstFrame) {
    eng::test::TestWorld other;
    GameSceneManager::gameStarted = true; // a new world begins with no run under way
    ControlBindings b = ControlBindings::defaults();
    b.bindKey(ControlBindings::Action::Fire, eng::Key::G);
    ASSERT_TRUE(b.save(other.store()));
    auto& counter = other.world().createObject("Shots").addComponent<Counter>();
    other.world().createObject("Fire").addComponent<FireControl>().onFire.emplace_back(
        eng::Handle<eng::Behaviour>(&counter), "Hit");
    eng::Input& in = other.world().system<eng::InputSystem>().input();
    // The key is pushed before this world has run a frame, so the stored binding must already be
    // in force when that frame handles it. F follows in the second frame: if the default still
    // held as well, the count would be 2.
    in.push(eng::InputEvent::keyDown(eng::Key::G));
    other.frames(1);
    in.push(eng::InputEvent::keyDown(eng::Key::F));
    other.frames(1);
    EXPECT_EQ(counter.hits, 1);
}

} // namespace
