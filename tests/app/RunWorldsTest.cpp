// The run's other worlds: the style controls that bind the jump styles to a button and keys, the
// sky world's fuel on the HUD, and world gravity given back when a run world is left.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/app/Application.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneFiles.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "hop/HopComponents.h"
#include "progress/ControlBindings.h"
#include "progress/GameManager.h"
#include "progress/StoredKeys.h"
#include "run/BulletController.h"
#include "run/ChargedJump.h"
#include "run/FuelGauge.h"
#include "run/GameSceneManager.h"
#include "run/MenuUSS.h"
#include "run/PlayerController.h"
#include "run/RunComponents.h"
#include "run/StyleControl.h"

namespace {

/// Counts the calls a control makes.
class Counter final : public eng::Behaviour {
public:
    ENG_COMPONENT(Counter)
    int presses = 0, holds = 0;
    void reflect(eng::Fields& f) override {
        f.op("Press", [this] { ++presses; });
        f.op("Hold", [this] { ++holds; });
    }
};

TEST(StyleControlTest, APressRunsOnceAndAHoldRunsEveryPhysicsStepOfTheRun) {
    eng::World world{{.seed = 1, .fixedFrameDelta = 1.0 / 60.0, .logToStderr = false}};
    Counter& counter = world.createObject("Counter").addComponent<Counter>();
    StyleControl& control = world.createObject("Control").addComponent<StyleControl>();
    control.action = "jet"; // Space or Up, and A on a pad, unless rebound
    control.onPress.emplace_back(eng::Handle<eng::Behaviour>(&counter), "Press");
    control.onHold.emplace_back(eng::Handle<eng::Behaviour>(&counter), "Hold");
    world.createObject("Stray").addComponent<StyleControl>().action = "nope";
    eng::Input& in = world.system<eng::InputSystem>().input();
    world.frame();
    EXPECT_EQ(control.boundKeys(), (std::vector<eng::Key>{eng::Key::Space, eng::Key::Up}));
    EXPECT_TRUE(world.log().contains("StyleControl Stray: no action named \"nope\""));

    // Before the run starts the styles must not move the ball.
    GameSceneManager::gameStarted = false;
    in.push(eng::InputEvent::keyDown(eng::Key::Space));
    world.runFrames(30);
    EXPECT_EQ(counter.presses + counter.holds, 0);
    in.push(eng::InputEvent::keyUp(eng::Key::Space));
    world.runFrames(2);

    GameSceneManager::gameStarted = true;
    in.push(eng::InputEvent::keyDown(eng::Key::Up));
    world.runFrames(60); // held for a second: 50 steps
    in.push(eng::InputEvent::keyUp(eng::Key::Up));
    world.runFrames(30);
    EXPECT_EQ(counter.presses, 1) << "a held key is one press";
    EXPECT_NEAR(counter.holds, 50, 1);

    // The pad's button for the action works it the same way.
    eng::InputEvent pad;
    pad.type = eng::InputEvent::Type::GamepadButtonDown;
    pad.button = eng::GamepadButton::South;
    in.push(pad);
    world.runFrames(30);
    pad.type = eng::InputEvent::Type::GamepadButtonUp;
    in.push(pad);
    world.runFrames(2);
    EXPECT_EQ(counter.presses, 2);
    EXPECT_NEAR(counter.holds, 75, 2);
    GameSceneManager::gameStarted = false;
}

/// The real scenes, as the program loads them.
struct WorldsTest : ::testing::Test {
    eng::test::TempFolder data;
    eng::World world{{.seed = 3, .fixedFrameDelta = 1.0 / 60.0, .logToStderr = false}};
    eng::KeyValueStore* store = nullptr;

    void SetUp() override {
        store = &world.provide(std::make_unique<eng::KeyValueStore>(data.path(), world.log()));
        eng::ComponentRegistry registry;
        eng::Application::registerEngineComponents(registry);
        registerRunComponents(registry);
        registerHopComponents(registry);
        ASSERT_TRUE(eng::installContent(world, BLITZORB_TEST_ASSETS, registry).empty());
        world.find<eng::ContentLibrary>()->addAssetRoot(BLITZORB_GENERATED_DIR); // pictures, sounds
        GameManager::UseStore(store);
    }
    void TearDown() override { GameManager::UseStore(nullptr); }

    void load(const std::string& scene) {
        world.loadScene(scene);
        ASSERT_TRUE(world.applySceneLoad());
        world.frame();
    }
    PlayerController& ball() { return *world.findWithTag("Player")->getComponent<PlayerController>(); }
    GameSceneManager& director() { return *world.findWithTag("GM")->getComponent<GameSceneManager>(); }
    // The style control that runs `op` while held (or on a press).
    StyleControl* controlFor(std::string_view op, bool held) {
        for (StyleControl* c : world.objectsOfType<StyleControl>())
            for (const eng::OperationCall& call : held ? c->onHold : c->onPress)
                if (call.operation == op)
                    return c;
        return nullptr;
    }

    struct Binding {
        const char* op;
        const char* button;
        eng::Key key;
    };
    // `op` is on a shown button of that name and, first, on that key.
    void expectBound(const Binding& b, bool held) {
        SCOPED_TRACE(b.op);
        StyleControl* control = controlFor(b.op, held);
        ASSERT_NE(control, nullptr);
        ASSERT_FALSE(control->boundKeys().empty());
        EXPECT_EQ(control->boundKeys().front(), b.key);
        ASSERT_TRUE(control->button);
        EXPECT_EQ(control->button->name(), b.button);
        EXPECT_TRUE(control->button->activeInHierarchy());
    }
    void start() {
        director().StartGame();
        ball().startGame();
        world.frame();
    }
    float height() { return ball().transform().position().y; }
};

TEST_F(WorldsTest, TheSkyWorldBindsTheJetPackAndItsReverseToButtonsAndKeys) {
    load("SkyRun");
    EXPECT_EQ(director().levelKey, "SkyLevel");
    for (const Binding& b : {Binding{"ProcessInputJetPack", "JetButton", eng::Key::Space},
                             Binding{"ProcessInputReverseJetPack", "DiveButton", eng::Key::Down}})
        expectBound(b, true);
    // Jump-forever, on a press: an impulse each time, no charge, no fuel.
    expectBound({"ProcessInputJump4ever", "FlapButton", eng::Key::W}, false);
    // The single jump and its tap control are the first world's.
    EXPECT_EQ(world.findByName("Jump Control"), nullptr);
}

TEST_F(WorldsTest, HoldingJetFliesBurnsFuelThatTheHudShowsAndALandingRefuels) {
    store->setInt(StoredKeys::SkyLevel, 1);
    load("SkyRun");
    start();
    PlayerController& b = ball();
    FuelGauge* gauge = world.findObjectOfType<FuelGauge>();
    ASSERT_NE(gauge, nullptr);
    ASSERT_TRUE(gauge->bar && gauge->label);
    world.runFrames(5);
    EXPECT_EQ(gauge->label->text, "FUEL 100");

    eng::Input& in = world.system<eng::InputSystem>().input();
    in.push(eng::InputEvent::keyDown(eng::Key::Space));
    world.runFrames(24);
    in.push(eng::InputEvent::keyUp(eng::Key::Space));
    world.frame();
    EXPECT_GT(height(), 0.8f);
    EXPECT_LT(b.currentFuel, 100 - 15);
    EXPECT_GT(b.currentFuel, 100 - 25);
    EXPECT_EQ(gauge->label->text, "FUEL " + std::to_string(static_cast<int>(std::ceil(b.currentFuel))));
    EXPECT_NEAR(gauge->bar->value(), b.currentFuel / b.maxFuel, 1e-4f);

    // A finger on the JET button flies too; lifting it lets the ball fall back and land (back
    // over the start platform, clear of the course's gaps).
    const eng::Vec3 at = b.transform().position();
    b.transform().setPosition({0, at.y, at.z});
    eng::RectTransform* rt = controlFor("ProcessInputJetPack", true)->button->getComponent<eng::RectTransform>();
    const eng::ViewRect r = rt->screenRect();
    const float before = b.currentFuel;
    in.push(eng::InputEvent::pointerDown({r.x + r.width / 2, r.y + r.height / 2}));
    world.runFrames(6);
    in.push(eng::InputEvent::pointerUp({r.x + r.width / 2, r.y + r.height / 2}));
    world.frame();
    EXPECT_LT(b.currentFuel, before);
    // Down on the start platform or the course's first piece, which begins on flat ground.
    for (int i = 0; i < 60 && height() > 0.05f; ++i)
        world.frame();
    world.runFrames(10); // the contact has pushed the landing ball back out of the ground
    EXPECT_NEAR(height(), 0, 0.1f) << "at x " << ball().transform().position().x;
    EXPECT_FLOAT_EQ(b.currentFuel, 100);
    EXPECT_EQ(gauge->label->text, "FUEL 100");
    EXPECT_FALSE(director().gameOver);

    // FLAP: each press lifts the ball by JUMP_SPEED over its mass, fuel untouched.
    eng::Rigidbody* body = b.rb.get();
    const float expected = b.JUMP_SPEED / body->mass();
    ASSERT_GT(expected, 3.0f);
    in.push(eng::InputEvent::keyDown(eng::Key::W));
    world.frame();
    in.push(eng::InputEvent::keyUp(eng::Key::W));
    world.runFrames(2);
    EXPECT_GT(body->velocity().y, expected * 0.5f);
    EXPECT_FLOAT_EQ(b.currentFuel, 100);
}

TEST_F(WorldsTest, AReboundKeyAndPadButtonDriveTheSkyWorldsJetAndTheScreenNamesThem) {
    ControlBindings bindings = ControlBindings::defaults();
    bindings.bindKey(ControlBindings::Action::Jet, eng::Key::J);
    bindings.bindButton(ControlBindings::Action::Jet, eng::GamepadButton::RightShoulder);
    ASSERT_TRUE(bindings.save(*store));
    store->setInt(StoredKeys::SkyLevel, 1);
    load("SkyRun");
    // The start screen's hint and the button say so.
    EXPECT_EQ(controlFor("ProcessInputJetPack", true)->keysLabel->text, "J");
    eng::GameObject* hintObject = world.findByName("Hint");
    ASSERT_NE(hintObject, nullptr);
    const std::string hint = hintObject->getComponent<eng::Text>()->text;
    EXPECT_NE(hint.find("JET (J)"), std::string::npos) << hint;
    EXPECT_NE(hint.find("DIVE (Down or S)"), std::string::npos) << hint;
    start();
    world.runFrames(5);

    PlayerController& b = ball();
    eng::Input& in = world.system<eng::InputSystem>().input();
    auto hold = [&](eng::InputEvent down, eng::InputEvent up, int frames) {
        in.push(down);
        world.runFrames(frames);
        in.push(up);
        world.frame();
    };
    // Space was the jet's: now it does nothing here.
    hold(eng::InputEvent::keyDown(eng::Key::Space), eng::InputEvent::keyUp(eng::Key::Space), 24);
    EXPECT_FLOAT_EQ(b.currentFuel, 100);
    EXPECT_LT(height(), 0.1f);
    hold(eng::InputEvent::keyDown(eng::Key::J), eng::InputEvent::keyUp(eng::Key::J), 24);
    EXPECT_LT(b.currentFuel, 100 - 15);
    EXPECT_GT(height(), 0.8f);
    const float fuel = b.currentFuel;
    eng::InputEvent pad;
    pad.type = eng::InputEvent::Type::GamepadButtonDown;
    pad.button = eng::GamepadButton::RightShoulder;
    eng::InputEvent padUp = pad;
    padUp.type = eng::InputEvent::Type::GamepadButtonUp;
    hold(pad, padUp, 12);
    EXPECT_LT(b.currentFuel, fuel - 5);
}

// The start screen holds the ball still and a paused or ended game stands still: the run's own
// controls do nothing there, and FIRE (the first world's) and the worlds' buttons (once the run has
// started) do not show.
TEST_F(WorldsTest, TheRunsOwnControlsShowAndWorkOnlyWhileTheRunIsUnderWay) {
    load("Run");
    eng::Input& in = world.system<eng::InputSystem>().input();
    auto fire = [&] {
        in.push(eng::InputEvent::keyDown(eng::Key::F));
        world.frame();
        in.push(eng::InputEvent::keyUp(eng::Key::F));
        world.runFrames(2);
        std::size_t bullets = 0;
        for (BulletController* b : world.objectsOfType<BulletController>())
            bullets += b != nullptr;
        return bullets;
    };
    auto shown = [&](const char* name) { return world.findByName(name) != nullptr; };
    EXPECT_FALSE(shown("FireButton"));
    EXPECT_TRUE(shown("PauseButton"));
    EXPECT_EQ(fire(), 0u) << "a shot on the start screen";
    start();
    world.runFrames(70); // past the first shot's wait
    EXPECT_TRUE(shown("FireButton"));
    EXPECT_EQ(fire(), 1u);
    MenuUSS* menu = world.findObjectOfType<MenuUSS>();
    ASSERT_NE(menu, nullptr);
    menu->Pause();
    world.frame();
    EXPECT_FALSE(shown("FireButton"));
    menu->UnPause();
    world.frame();
    EXPECT_TRUE(shown("FireButton"));

    load("SkyRun");
    EXPECT_TRUE(shown("JetButton")) << "the start screen shows the controls and their keys";
    start();
    world.runFrames(3);
    EXPECT_TRUE(shown("JetButton"));
    menu = world.findObjectOfType<MenuUSS>();
    ASSERT_NE(menu, nullptr);
    menu->Pause();
    world.frame();
    EXPECT_FALSE(shown("JetButton"));
    menu->UnPause();
    world.frame();
    EXPECT_TRUE(shown("JetButton"));
    director().OnGameOver();
    world.frame();
    EXPECT_FALSE(shown("JetButton"));
}

TEST_F(WorldsTest, TheLevelSelectionListsEachWorldWithTheLevelItStartsAndLeadsIntoIt) {
    store->setInt(StoredKeys::ItsLeveln, 3);
    store->setInt(StoredKeys::SkyLevel, 6);
    store->setInt(StoredKeys::FlipLevel, 14);
    struct Case {
        const char* button;
        const char* label;
        const char* shows;
        const char* scene;
        int level;
    };
    for (const Case& c : {Case{"ContinueButton", "Continue Level", "LEVEL 3", "Run", 3},
                          Case{"SkyButton", "Sky Level", "LEVEL 6", "SkyRun", 6},
                          Case{"FlipButton", "Flip Level", "LEVEL 14", "FlipRun", 14}}) {
        SCOPED_TRACE(c.button);
        load("LevelSelection");
        eng::GameObject* label = world.findByName(c.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getComponent<eng::Text>()->text, c.shows);
        eng::GameObject* button = world.findByName(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(label->transform().isChildOf(button->transform())) << "the level sits on its world's button";
        ASSERT_TRUE(button->getComponent<eng::Button>()->click());
        ASSERT_TRUE(world.applySceneLoad());
        world.frame();
        EXPECT_EQ(world.activeSceneName(), c.scene);
        EXPECT_EQ(director().currentLevel, c.level);
    }
}

TEST_F(WorldsTest, TheFlipWorldBindsEachOfItsStylesToAButtonAndAKey) {
    load("FlipRun");
    EXPECT_EQ(director().levelKey, "FlipLevel");
    for (const Binding& b : {Binding{"ProcessInputInvertGravity", "FlipButton", eng::Key::Space},
                             Binding{"TeleportForward", "BlinkButton", eng::Key::Right},
                             Binding{"ProcessVoidLand", "SlamButton", eng::Key::Down},
                             Binding{"TeleportUpward", "LiftButton", eng::Key::E}, Binding{"Jump", "HopButton", eng::Key::W}})
        expectBound(b, false);
    // The hop is the two-charge jump, its motion paired by the scene.
    ChargedJump* hop = world.findObjectOfType<ChargedJump>();
    ASSERT_NE(hop, nullptr);
    EXPECT_EQ(hop->player.get(), &ball());
}

TEST_F(WorldsTest, TheFlipWorldsKeysFlipTeleportAndHop) {
    load("FlipRun");
    start();
    world.runFrames(10);
    eng::Physics& physics = world.system<eng::Physics>();
    eng::Input& in = world.system<eng::InputSystem>().input();
    PlayerController& b = ball();
    auto tap = [&](eng::Key k) {
        in.push(eng::InputEvent::keyDown(k));
        world.frame();
        in.push(eng::InputEvent::keyUp(k));
        world.runFrames(2);
    };
    const float g = physics.gravity().y;
    ASSERT_LT(g, 0);
    tap(eng::Key::Up);
    EXPECT_EQ(physics.gravity().y, -g) << "one press, one flip";
    tap(eng::Key::Space);
    EXPECT_EQ(physics.gravity().y, g);
    // A on a pad flips too.
    for (auto type : {eng::InputEvent::Type::GamepadButtonDown, eng::InputEvent::Type::GamepadButtonUp}) {
        eng::InputEvent e;
        e.type = type;
        e.button = eng::GamepadButton::South;
        in.push(e);
        world.runFrames(2);
    }
    EXPECT_EQ(physics.gravity().y, -g);
    tap(eng::Key::Up);

    // A teleport forward: the press's step carries the ball JUMP_SPEED × step further.
    const float x0 = b.transform().position().x;
    tap(eng::Key::D);
    const float rolled = b.currentSpeed * 3 / 60.0f;
    EXPECT_NEAR(b.transform().position().x - x0, b.JUMP_SPEED * world.time().fixedDeltaTime() + rolled, 0.45f);

    // Off the floor (whose touch gives both charges back), two hops before the next landing.
    eng::Rigidbody* body = b.rb.get();
    tap(eng::Key::W);
    EXPECT_GT(body->velocity().y, 0);
    EXPECT_GT(height(), 0.1f);
    tap(eng::Key::W);
    EXPECT_FALSE(b.canJump);
    EXPECT_TRUE(b.doubleJump);
    tap(eng::Key::W);
    EXPECT_FALSE(b.canJump || b.doubleJump);
    const float falling = body->velocity().y;
    tap(eng::Key::W);
    EXPECT_LT(body->velocity().y, falling) << "no charge left: no hop";
}

TEST_F(WorldsTest, LeavingAFlippedRunGivesWorldGravityBack) {
    eng::Physics& physics = world.system<eng::Physics>();
    const eng::Vec3 before = physics.gravity();
    load("FlipRun");
    start();
    const eng::Vec3 own = physics.gravity();
    ASSERT_LT(own.y, 0);
    ball().ProcessInputInvertGravity();
    ASSERT_EQ(physics.gravity(), own * -1.0f);
    // Replaying the world (restart, next level): the new ball sets its own.
    world.loadScene(world.activeSceneIndex());
    ASSERT_TRUE(world.applySceneLoad());
    EXPECT_EQ(physics.gravity(), own);
    ball().ProcessInputInvertGravity();
    load("MainMenu");
    EXPECT_EQ(physics.gravity(), before);

    // The colour hop after a flipped run plays in the gravity it sets, as after no run at all.
    load("FlipRun");
    ball().ProcessInputInvertGravity();
    load("GamePlay");
    world.runFrames(10);
    EXPECT_EQ(physics.gravity(), (eng::Vec3{0, 0, 0}));
}

} // namespace
