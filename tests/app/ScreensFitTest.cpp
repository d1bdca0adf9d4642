// Every screen of both modes laid out at the normal and the largest text scale, on a wide and an
// upright window, a 3840x400 strip and a 400x1600 tower: no label or button runs off the screen, and
// no two of them overlap. Checked on the layout the UI system made (the drawn glyphs' boxes and the
// buttons' rectangles), not on a picture. On an upright window of a phone's shape every button a
// finger can press must also be thumb-sized on a phone.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "hazards/HazardComponents.h"
#include "hop/HopComponents.h"
#include "platform/app/Application.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneFiles.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/services/HeadlessRewardedVideo.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScriptedClicks.h"
#include "platform/ui/TextBase.h"
#include "platform/ui/UiSystem.h"
#include "progress/AccessibilityOptions.h"
#include "progress/GameManager.h"
#include "progress/OptionsScreen.h"
#include "progress/ProgressComponents.h"
#include "run/GameSceneManager.h"
#include "run/MenuUSS.h"
#include "run/RunComponents.h"

namespace {

struct Item {
    std::string name;
    // What shows (a scroll view clips it) and the whole of it.
    eng::ViewRect box, whole;
    const eng::GameObject* object;
};

bool overlaps(const eng::ViewRect& a, const eng::ViewRect& b) {
    const float slack = 0.5f;
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
           b.y + slack < a.y + a.height;
}

// Whether a sits on b's object or below it (a button's own label).
bool within(const eng::GameObject* a, const eng::GameObject* b) {
    for (const eng::Transform* t = &a->transform(); t; t = t->parent())
        if (&t->gameObject() == b)
            return true;
    return false;
}

std::string path(const eng::GameObject& o) {
    std::string p = o.name();
    for (const eng::Transform* t = o.transform().parent(); t; t = t->parent())
        p = t->gameObject().name() + "/" + p;
    return p;
}

// Where the text's glyphs sit in its rectangle, by its alignment.
eng::ViewRect glyphBox(const eng::TextBase& t, const eng::UiSystem::Element& e) {
    const float w = std::min(t.preferredSize().x * e.scale, e.screen.width + 1);
    const float h = t.preferredSize().y * e.scale;
    const int a = static_cast<int>(t.alignment);
    const int column = a % 3, row = a / 3;
    const float x = e.screen.x + (column == 0 ? 0 : column == 1 ? (e.screen.width - w) / 2 : e.screen.width - w);
    const float y = row == 0 ? e.screen.y + e.screen.height - h
                             : row == 1 ? e.screen.y + (e.screen.height - h) / 2 : e.screen.y;
    return {x, y, w, h};
}

// The part a scroll view's viewport lets show; none when it is scrolled out of sight.
std::optional<eng::ViewRect> visible(const eng::ViewRect& box, const std::optional<eng::ViewRect>& clip) {
    if (!clip)
        return box;
    const float x0 = std::max(box.x, clip->x), y0 = std::max(box.y, clip->y);
    const float x1 = std::min(box.x + box.width, clip->x + clip->width);
    const float y1 = std::min(box.y + box.height, clip->y + clip->height);
    if (x1 - x0 < 1 || y1 - y0 < 1)
        return std::nullopt;
    return eng::ViewRect{x0, y0, x1 - x0, y1 - y0};
}

std::vector<Item> items(eng::World& world, const eng::GameObject* under) {
    eng::UiSystem& ui = world.system<eng::UiSystem>();
    ui.layout();
    ui.update();
    std::vector<Item> out;
    for (const eng::UiSystem::Element& e : ui.elements()) {
        if (!e.graphic->isActiveAndEnabled())
            continue;
        const eng::GameObject& o = e.graphic->gameObject();
        if (under && !within(&o, under))
            continue;
        if (auto* t = dynamic_cast<const eng::TextBase*>(e.graphic)) {
            if (t->text.empty() || t->color.a <= 0.01f || t->preferredSize().x <= 0)
                continue;
            if (auto box = visible(glyphBox(*t, e), e.clip))
                out.push_back({path(o) + " \"" + t->text + "\"", *box, e.screen, &o});
        } else if (auto* b = o.getComponent<eng::Button>(); b && b->isActiveAndEnabled()) {
            if (auto box = visible(e.screen, e.clip))
                out.push_back({path(o), *box, e.screen, &o});
        } else if (o.name().ends_with(" Icon")) {
            // A counter's picture (the gem, the coin) is read with its figure: nothing may cover it.
            if (auto box = visible(e.screen, e.clip))
                out.push_back({path(o), *box, e.screen, &o});
        }
    }
    return out;
}

// A 5.5-inch phone held upright with this window's pixels; a thumb needs about 9 mm.
constexpr float kPhoneDiagonalInches = 5.5f, kTouchTargetMm = 9.0f;

float millimetres(float pixels, float screenWidth, float screenHeight) {
    const float ppi = std::hypot(screenWidth, screenHeight) / kPhoneDiagonalInches;
    return pixels * 25.4f / ppi;
}

std::string describe(const eng::ViewRect& r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << " " << r.width << "x" << r.height << "]";
    return s.str();
}

// `under`: only what that object holds (a modal screen over the rest).
void expectFits(eng::World& world, const std::string& screen, const eng::GameObject* under = nullptr) {
    const auto& render = world.system<eng::RenderSystem>();
    const float sw = static_cast<float>(render.screenWidth()), sh = static_cast<float>(render.screenHeight());
    const std::vector<Item> all = items(world, under);
    ASSERT_FALSE(all.empty()) << screen << ": nothing laid out";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Item& a = all[i];
        EXPECT_TRUE(a.box.x >= -0.5f && a.box.y >= -0.5f && a.box.x + a.box.width <= sw + 0.5f &&
                    a.box.y + a.box.height <= sh + 0.5f)
            << screen << ": " << a.name << " leaves the screen " << describe(a.box);
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const Item& b = all[j];
            if (within(a.object, b.object) || within(b.object, a.object))
                continue;
            EXPECT_FALSE(overlaps(a.box, b.box))
                << screen << ": " << a.name << " " << describe(a.box) << " overlaps " << b.name << " "
                << describe(b.box);
        }
    }
    // A phone's shape: a tower beyond 9:21 is no phone, and its millimetres are anyone's guess.
    if (sh <= sw || sh > sw * 21 / 9)
        return;
    // On an upright phone every button a finger can press is big enough for a thumb.
    for (const Item& a : all) {
        const auto* b = a.object->getComponent<eng::Button>();
        if (!b || !b->isInteractable() || a.name.find('"') != std::string::npos)
            continue;
        const float w = millimetres(a.whole.width, sw, sh), h = millimetres(a.whole.height, sw, sh);
        EXPECT_TRUE(w >= kTouchTargetMm && h >= kTouchTargetMm)
            << screen << ": " << a.name << " is " << w << " x " << h << " mm on a phone " << describe(a.whole);
    }
}

struct Window {
    const char* name;
    int width, height;
    int textScalePercent;
};

class ScreensFit : public ::testing::TestWithParam<Window> {
protected:
    eng::test::TempFolder data;
    std::unique_ptr<eng::World> world;

    void SetUp() override {
        world = std::make_unique<eng::World>(eng::WorldOptions{.seed = 3, .fixedFrameDelta = 1.0 / 60.0, .logToStderr = false});
        auto& store = world->provide(std::make_unique<eng::KeyValueStore>(data.path(), world->log()));
        AccessibilityOptions big;
        big.textScalePercent = GetParam().textScalePercent;
        ASSERT_TRUE(big.save(store));
        world->provide<eng::RewardedVideo>(std::make_unique<eng::HeadlessRewardedVideo>(
            *eng::HeadlessRewardedVideo::parseMode("ready"), world->log()));
        eng::ComponentRegistry registry;
        eng::Application::registerEngineComponents(registry);
        registerRunComponents(registry);
        registerHopComponents(registry);
        ASSERT_TRUE(eng::installContent(*world, BLITZORB_TEST_ASSETS, registry).empty());
        world->find<eng::ContentLibrary>()->addAssetRoot(BLITZORB_GENERATED_DIR);
        GameManager::UseStore(&store);
        world->system<eng::RenderSystem>().setScreenSize(GetParam().width, GetParam().height);
        world->system<OptionsScreen>();
        ASSERT_FLOAT_EQ(world->system<eng::UiSystem>().textScale(), GetParam().textScalePercent / 100.0f);
    }
    void TearDown() override { GameManager::UseStore(nullptr); }

    void load(const std::string& scene) {
        world->loadScene(scene);
        ASSERT_TRUE(world->applySceneLoad()) << scene;
        world->runFrames(3);
    }
};

std::vector<std::string> scenes() {
    std::ifstream in(std::string(BLITZORB_TEST_ASSETS) + "/build.json");
    return nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
}

TEST_P(ScreensFit, EverySceneFits) {
    for (const std::string& scene : scenes()) {
        SCOPED_TRACE(scene);
        load(scene);
        expectFits(*world, scene);
    }
}

// The run's screens of each world as a run goes: starting, running, paused, over.
class RunScreensFit : public ScreensFit {
protected:
    void start(const std::string& scene) {
        load(scene);
        eng::Button* start = eng::ScriptedClicks::findButton(*world, "StartButton");
        ASSERT_NE(start, nullptr);
        start->click();
        world->runFrames(30);
    }
};

const char* const kRunScenes[] = {"Run", "SkyRun", "FlipRun"};

TEST_P(RunScreensFit, TheStartScreensFit) {
    for (const char* scene : kRunScenes) {
        load(scene);
        expectFits(*world, std::string(scene) + ", start screen");
    }
}

TEST_P(RunScreensFit, TheHudFits) {
    for (const char* scene : kRunScenes) {
        start(scene);
        expectFits(*world, std::string(scene) + ", running");
    }
}

TEST_P(RunScreensFit, ThePausePanelFits) {
    for (const char* scene : kRunScenes) {
        start(scene);
        MenuUSS* menu = world->findObjectOfType<MenuUSS>();
        ASSERT_NE(menu, nullptr);
        menu->Pause();
        world->runFrames(1);
        expectFits(*world, std::string(scene) + ", paused");
    }
}

TEST_P(RunScreensFit, TheGameOverScreenFits) {
    for (const char* scene : kRunScenes) {
        start(scene);
        auto* gsm = world->findObjectOfType<GameSceneManager>();
        ASSERT_NE(gsm, nullptr);
        gsm->OnGameOver();
        world->runFrames(3);
        ASSERT_TRUE(gsm->gameOver);
        expectFits(*world, std::string(scene) + ", game over");
    }
}

// The colour hop's other screens, shown as the game shows them in turn.
TEST_P(ScreensFit, TheColourHopsGameAndGameOverScreensFits) {
    load("GamePlay");
    auto show = [&](const char* name, bool on) {
        eng::GameObject* o = world->findByName(name);
        if (!o)
            for (eng::GameObject* g : world->sceneObjects())
                if (g->name() == name)
                    o = g;
        ASSERT_NE(o, nullptr) << name;
        o->setActive(on);
    };
    show("Start Menu", false);
    // A long game's figures: the score's row is shared with the gem count.
    for (eng::GameObject* g : world->sceneObjects())
        if (auto* t = g->getComponent<eng::TextBase>()) {
            if (g->name() == "Score" || g->name() == "Final Score")
                t->text = "8888";
            else if (g->name() == "Gems Text")
                t->text = "88888";
        }
    for (const char* screen : {"Game Menu", "Game Over Menu", "Prize Menu"}) {
        SCOPED_TRACE(screen);
        show(screen, true);
        // The game-over screen offers a new ball or says more gems are needed, never both.
        for (bool enough : {true, false}) {
            if (std::string(screen) == "Game Over Menu") {
                show("NewModelButton", enough);
                show("Not Enough Gems", !enough);
            } else if (!enough) {
                continue;
            }
            world->runFrames(2);
            expectFits(*world, std::string(screen) + (enough ? "" : ", more gems needed"));
        }
        show(screen, false);
    }
}

TEST_P(ScreensFit, EveryOptionsPageFits) {
    load("MainMenu");
    OptionsScreen& options = world->system<OptionsScreen>();
    options.open(OptionsScreen::Page::Sound);
    world->runFrames(1);
    // Every part of every page once round, back to the first.
    int shown = 0;
    do {
        const std::string screen = "options page " + std::to_string(static_cast<int>(options.page())) + " part " +
                                   std::to_string(options.part() + 1) + "/" + std::to_string(options.parts());
        expectFits(*world, screen, world->findByName("Options Screen"));
        options.step(1);
        world->runFrames(1);
        ASSERT_LT(++shown, 40);
    } while (!(options.page() == OptionsScreen::Page::Sound && options.part() == 0));
    EXPECT_GE(shown, OptionsScreen::kPages);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreensFit,
                         ::testing::Values(Window{"Wide", 1280, 720, AccessibilityOptions::kMaxTextScale},
                                           Window{"Upright", 720, 1280, AccessibilityOptions::kMaxTextScale},
                                           Window{"UprightAtNormalText", 720, 1280, 100},
                                           Window{"Strip", 3840, 400, 100},
                                           Window{"StripAtTwiceTheText", 3840, 400, AccessibilityOptions::kMaxTextScale},
                                           Window{"Tower", 400, 1600, 100},
                                           Window{"TowerAtTwiceTheText", 400, 1600, AccessibilityOptions::kMaxTextScale}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Windows, RunScreensFit,
                         ::testing::Values(Window{"Wide", 1280, 720, AccessibilityOptions::kMaxTextScale},
                                           Window{"Upright", 720, 1280, AccessibilityOptions::kMaxTextScale},
                                           Window{"UprightAtNormalText", 720, 1280, 100},
                                           Window{"Strip", 3840, 400, 100},
                                           Window{"StripAtTwiceTheText", 3840, 400, AccessibilityOptions::kMaxTextScale},
                                           Window{"Tower", 400, 1600, 100},
                                           Window{"TowerAtTwiceTheText", 400, 1600, AccessibilityOptions::kMaxTextScale}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
