// A player with only a gamepad, in the program headless: the pad's connection puts the focus on
// PLAY, A presses it, the run's start screen starts on its PLAY too, A during the run is the game's,
// and Start's pause screen starts on RESUME.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "hop/HopProgram.h"
#include "platform/app/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"
#include "run/MenuUSS.h"
#include "run/RunProgram.h"

namespace {

eng::InputEvent pad(eng::GamepadButton b, bool down) {
    eng::InputEvent e;
    e.type = down ? eng::InputEvent::Type::GamepadButtonDown : eng::InputEvent::Type::GamepadButtonUp;
    e.button = b;
    return e;
}

struct Seen {
    std::vector<std::string> focus; // what the focus was on before each press
    std::vector<std::string> scenes;
    bool pausedAfterPlayA = false;
    bool pausedAfterStart = false;
};

// Presses the pad's buttons at set frames of each scene and notes where the focus was.
class PadPlayer final : public eng::Behaviour {
public:
    ENG_COMPONENT(PadPlayer)
    Seen* seen = nullptr;
    void update() override {
        eng::World& w = world();
        eng::Input& in = w.system<eng::InputSystem>().input();
        if (w.activeSceneName() != scene_) {
            scene_ = w.activeSceneName();
            seen->scenes.push_back(scene_);
            from_ = w.time().frameCount();
        }
        const uint64_t f = w.time().frameCount() - from_;
        auto focus = [&] {
            eng::GameObject* o = w.system<eng::UiSystem>().focusShown() ? w.system<eng::UiSystem>().focusedObject() : nullptr;
            seen->focus.push_back(scene_ + ":" + (o ? o->name() : "none"));
        };
        auto press = [&](eng::GamepadButton b) {
            in.push(pad(b, true));
            in.push(pad(b, false));
        };
        auto* menu = w.findObjectOfType<MenuUSS>();
        if (scene_ == "MainMenu") {
            if (f == 3) {
                eng::InputEvent e;
                e.type = eng::InputEvent::Type::GamepadConnected;
                in.push(e);
            } else if (f == 6) {
                focus();
                press(eng::GamepadButton::South);
            }
        } else if (scene_ == "Run") {
            if (f == 10) { // the start screen
                focus();
                press(eng::GamepadButton::South);
            } else if (f == 40) { // playing: A jumps, it presses no button
                focus();
                press(eng::GamepadButton::South);
            } else if (f == 43) {
                seen->pausedAfterPlayA = menu && menu->GameIsPaused;
                press(eng::GamepadButton::Start);
            } else if (f == 46) {
                seen->pausedAfterStart = menu && menu->GameIsPaused;
                focus();
            }
        }
    }

private:
    std::string scene_;
    uint64_t from_ = 0;
};

TEST(GamepadMenus, APadOnlyPlayerGetsFromTheMainMenuIntoTheRunAndItsPauseScreen) {
    eng::test::TempFolder data;
    eng::Application app("blitzorb", "test", BLITZORB_TEST_ASSETS);
    app.addGeneratedAssets(BLITZORB_GENERATED_DIR);
    installRunProgram(app);
    installHopProgram(app);
    Seen seen;
    app.onWorldReady([&seen](eng::World& w, const eng::AppOptions&) {
        eng::GameObject& o = w.createObject("Pad Player");
        w.dontDestroyOnLoad(o);
        o.addComponent<PadPlayer>().seen = &seen;
    });
    std::vector<std::string> args = {"blitzorb", "--headless", "--scene", "MainMenu", "--frames", "150",
                                      "--data-dir", data.path().string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    ASSERT_EQ(app.run(static_cast<int>(argv.size()), argv.data()), 0);
    ASSERT_GE(seen.scenes.size(), 2u);
    EXPECT_EQ(seen.scenes[0], "MainMenu");
    EXPECT_EQ(seen.scenes[1], "Run");
    EXPECT_EQ(seen.focus, (std::vector<std::string>{"MainMenu:PlayButton", "Run:StartButton", "Run:none",
                                                   "Run:ResumeButton"}));
    EXPECT_FALSE(seen.pausedAfterPlayA);
    EXPECT_TRUE(seen.pausedAfterStart);
}

} // namespace
