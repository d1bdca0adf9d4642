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
#include "platform/ui/Button.h"
#include "platform/ui/ScriptedClicks.h"
#include "platform/ui/UiSystem.h"
#include "progress/OptionsScreen.h"
#include "run/GameSceneManager.h"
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

// The program headless from `scene` for `frames` frames, with `install` adding a behaviour that
// lives across the scenes.
template <class Install>
void runProgram(const std::string& scene, int frames, Install install) {
    eng::test::TempFolder data;
    eng::Application app("blitzorb", "test", BLITZORB_TEST_ASSETS);
    app.addGeneratedAssets(BLITZORB_GENERATED_DIR);
    installRunProgram(app);
    installHopProgram(app);
    app.onWorldReady([&install](eng::World& w, const eng::AppOptions&) {
        eng::GameObject& o = w.createObject("Pad Player");
        w.dontDestroyOnLoad(o);
        install(o);
    });
    std::vector<std::string> args = {"blitzorb", "--headless", "--scene", scene, "--frames", std::to_string(frames),
                                      "--data-dir", data.path().string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    ASSERT_EQ(app.run(static_cast<int>(argv.size()), argv.data()), 0);
}

TEST(GamepadMenus, APadOnlyPlayerGetsFromTheMainMenuIntoTheRunAndItsPauseScreen) {
    Seen seen;
    runProgram("MainMenu", 150, [&seen](eng::GameObject& o) { o.addComponent<PadPlayer>().seen = &seen; });
    ASSERT_GE(seen.scenes.size(), 2u);
    EXPECT_EQ(seen.scenes[0], "MainMenu");
    EXPECT_EQ(seen.scenes[1], "Run");
    EXPECT_EQ(seen.focus, (std::vector<std::string>{"MainMenu:PlayButton", "Run:StartButton", "Run:none",
                                                   "Run:ResumeButton"}));
    EXPECT_FALSE(seen.pausedAfterPlayA);
    EXPECT_TRUE(seen.pausedAfterStart);
}

// What the options round trip saw: whether the screen opened, where the focus was while it showed
// and after it closed.
struct RoundTrip {
    bool opened = false;
    std::string focusWhileOpen, focusAfter;
};

// Opens the options screen with the pad from a screen's button and closes it with B.
class OptionsRoundTrip final : public eng::Behaviour {
public:
    ENG_COMPONENT(OptionsRoundTrip)
    std::string opener;
    bool pauseFirst = false;
    RoundTrip* seen = nullptr;

    void update() override {
        eng::World& w = world();
        eng::Input& in = w.system<eng::InputSystem>().input();
        eng::UiSystem& ui = w.system<eng::UiSystem>();
        auto press = [&](eng::GamepadButton b) {
            in.push(pad(b, true));
            in.push(pad(b, false));
        };
        auto focus = [&] {
            eng::GameObject* o = ui.focusShown() ? ui.focusedObject() : nullptr;
            return o ? o->name() : std::string("none");
        };
        const uint64_t f = w.time().frameCount();
        // On the run's start screen A starts the run, and Start then brings up the pause panel.
        const uint64_t at = pauseFirst ? 40 : 10;
        if (f == 3) {
            eng::InputEvent e;
            e.type = eng::InputEvent::Type::GamepadConnected;
            in.push(e);
        } else if (pauseFirst && f == 10) {
            press(eng::GamepadButton::South);
        } else if (pauseFirst && f == 30) {
            press(eng::GamepadButton::Start);
        } else if (f == at) {
            // The player has walked the focus onto the button.
            if (eng::Button* b = eng::ScriptedClicks::findButton(w, opener))
                ui.setFocused(b);
        } else if (f == at + 2) {
            press(eng::GamepadButton::South);
        } else if (f == at + 5) {
            seen->opened = w.system<OptionsScreen>().isOpen();
            seen->focusWhileOpen = focus();
            press(eng::GamepadButton::East);
        } else if (f == at + 8) {
            seen->focusAfter = w.system<OptionsScreen>().isOpen() ? "still open" : focus();
        }
    }
};

TEST(GamepadMenus, ClosingTheOptionsScreenGivesTheFocusBackToTheButtonThatOpenedIt) {
    struct Case {
        std::string scene, opener;
        bool pauseFirst;
    };
    for (const Case& c : {Case{"MainMenu", "OptionsButton", false}, Case{"MainMenu", "HelpButton", false},
                          Case{"Run", "OptionsButton", true}, Case{"GamePlay", "OptionsButton", false}}) {
        SCOPED_TRACE(c.scene + " " + c.opener);
        RoundTrip seen;
        runProgram(c.scene, 60, [&](eng::GameObject& o) {
            auto& trip = o.addComponent<OptionsRoundTrip>();
            trip.opener = c.opener;
            trip.pauseFirst = c.pauseFirst;
            trip.seen = &seen;
        });
        EXPECT_TRUE(seen.opened);
        // On the options screen's own first control, not on the button below it.
        EXPECT_NE(seen.focusWhileOpen, c.opener);
        EXPECT_NE(seen.focusWhileOpen, "none");
        EXPECT_EQ(seen.focusAfter, c.opener);
    }
}

// The sky world with a pad: A on the start screen presses PLAY, then held it is the jet pack.
class SkyPad final : public eng::Behaviour {
public:
    ENG_COMPONENT(SkyPad)
    float* before = nullptr;
    float* after = nullptr;
    bool* started = nullptr;
    void update() override {
        eng::World& w = world();
        eng::Input& in = w.system<eng::InputSystem>().input();
        auto height = [&] {
            eng::GameObject* ball = w.findWithTag("Player");
            return ball ? ball->transform().position().y : -1000.0f;
        };
        const uint64_t f = w.time().frameCount();
        if (f == 3) {
            eng::InputEvent e;
            e.type = eng::InputEvent::Type::GamepadConnected;
            in.push(e);
        } else if (f == 10) {
            in.push(pad(eng::GamepadButton::South, true));
            in.push(pad(eng::GamepadButton::South, false));
        } else if (f == 40) {
            *started = GameSceneManager::gameStarted;
            *before = height();
            in.push(pad(eng::GamepadButton::South, true));
        } else if (f == 64) {
            *after = height();
            in.push(pad(eng::GamepadButton::South, false));
        }
    }
};

TEST(GamepadMenus, InTheSkyWorldAPressesPlayAndThenFliesTheJetPack) {
    float before = 0, after = 0;
    bool started = false;
    runProgram("SkyRun", 70, [&](eng::GameObject& o) {
        auto& p = o.addComponent<SkyPad>();
        p.before = &before;
        p.after = &after;
        p.started = &started;
    });
    EXPECT_TRUE(started);
    EXPECT_GT(after, before + 0.8f) << "from " << before << " to " << after;
}

} // namespace
