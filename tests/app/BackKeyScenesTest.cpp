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
#include "platform/ui/RectTransform.h"
#include "run/RunProgram.h"

namespace {

// A panel of the screen by name, shown or hidden.
eng::GameObject* panelNamed(eng::World& w, const std::string& name) {
    for (eng::RectTransform* r : w.objectsOfType<eng::RectTransform>(true))
        if (r->gameObject().name() == name)
            return &r->gameObject();
    return nullptr;
}

// Presses Escape once, a few frames into the start scene, optionally after showing a panel of it.
class EscapePress final : public eng::Behaviour {
public:
    ENG_COMPONENT(EscapePress)
    std::string panel;
    void update() override {
        eng::World& w = world();
        const uint64_t frame = w.time().frameCount();
        eng::Input& in = w.system<eng::InputSystem>().input();
        if (frame == 8 && !panel.empty())
            if (eng::GameObject* p = panelNamed(w, panel))
                p->setActive(true);
        if (frame == 10)
            in.push(eng::InputEvent::keyDown(eng::Key::Escape));
        if (frame == 12)
            in.push(eng::InputEvent::keyUp(eng::Key::Escape));
    }
};

struct Outcome {
    int code = -1;
    std::string scene;
    bool quit = false;
    bool panelFound = false;
    bool panelShown = false;
};

// The program, headless, started in `scene`: where one Escape takes the player.
Outcome escapeFrom(const std::string& scene, const std::string& panel = "") {
    eng::test::TempFolder data;
    eng::Application app("blitzorb", "test", BLITZORB_TEST_ASSETS);
    app.addGeneratedAssets(BLITZORB_GENERATED_DIR);
    installRunProgram(app);
    installHopProgram(app);
    Outcome out;
    app.onWorldReady([panel](eng::World& w, const eng::AppOptions&) {
        eng::GameObject& o = w.createObject("Escape Press");
        w.dontDestroyOnLoad(o);
        o.addComponent<EscapePress>().panel = panel;
    });
    app.onShutdown([&out, panel](eng::World& w) {
        out.scene = w.activeSceneName();
        out.quit = w.quitRequested();
        eng::GameObject* p = panel.empty() ? nullptr : panelNamed(w, panel);
        out.panelFound = p != nullptr;
        out.panelShown = p && p->activeSelf();
    });
    std::vector<std::string> args = {"blitzorb", "--headless", "--scene", scene, "--frames", "30",
                                      "--data-dir", data.path().string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    out.code = app.run(static_cast<int>(argv.size()), argv.data());
    return out;
}

} // namespace

// Escape goes back from every menu that has a way back, by the button the player would press.
TEST(BackKeyScenes, EscapeGoesBackFromEveryMenuWithABackButton) {
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"LevelSelection", "MainMenu"},
        {"Showcase", "LevelSelection"},
        {"CannonStore", "MainMenu"},
        {"Settings", "GamePlay"},
        {"Shop", "GamePlay"},
    };
    for (const auto& c : cases) {
        Outcome out = escapeFrom(c.from);
        EXPECT_EQ(out.code, 0) << c.from;
        EXPECT_EQ(out.scene, c.to) << c.from;
        EXPECT_FALSE(out.quit) << c.from;
    }
}

// On the main menu Escape neither quits nor leaves; over a panel it closes the panel and stays.
TEST(BackKeyScenes, EscapeOnTheMainMenuDoesNothingAndOverAPanelClosesIt) {
    Outcome menu = escapeFrom("MainMenu");
    EXPECT_EQ(menu.code, 0);
    EXPECT_EQ(menu.scene, "MainMenu");
    EXPECT_FALSE(menu.quit);

    Outcome store = escapeFrom("CannonStore", "Not Enough Coins");
    EXPECT_EQ(store.scene, "CannonStore");
    EXPECT_TRUE(store.panelFound);
    EXPECT_FALSE(store.panelShown);

    Outcome prize = escapeFrom("Settings", "Prize Menu");
    EXPECT_EQ(prize.scene, "Settings");
    EXPECT_TRUE(prize.panelFound);
    EXPECT_FALSE(prize.panelShown);
}
