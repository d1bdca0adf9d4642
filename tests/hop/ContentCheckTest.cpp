/*
 * Feeds small hand-made scenes to the hop content check and looks for the problems it should
 * report. Each test builds template objects with chosen faults, lists them under made-up scene
 * files in a LoadedContent, runs hopContentCheck() on it and searches the collected problems by
 * file, end of path and wording. The check appends to the list it is given, so a test that counts
 * problems must start from an empty one. Object and component numbers in the paths follow the
 * order in which the test lists the objects and adds the components.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "TestWorld.h"
#include <functional>

#include "hop/CubeController.h"
#include "hop/GamePlayUIController.h"
#include "hop/HopComponents.h"
#include "hop/PlayerController_hop.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "hop/ModelsController.h"
#include "hop/SettingsController.h"
#include "hop/ShopController.h"
#include "hop/UIController.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {

// A screen that hands the gift timer its wait, as the gameplay screen and the gift panel do.
class GiftScreen final : public eng::Behaviour {
public:
    ENG_COMPONENT(GiftScreen)
    int hours = 0, minutes = 0, seconds = 0;
    // The type is local to this test, so the check can find the wait only through these reflected
    // fields, whose names also end the paths of the problems it reports.
    void reflect(eng::Fields& f) override {
        ENG_FIELD(f, hours);
        ENG_FIELD(f, minutes);
        ENG_FIELD(f, seconds);
    }
};

// True if at least one problem has exactly this file, a path with this ending and a reason
// containing these words, case included. The leading slash in an ending keeps it from matching the
// tail of a longer field name. Short words match more: "no picture" is also found in "no picture
// file". Several objects in one file can share an ending, so the words then have to tell their
// problems apart.
bool has(const eng::Problems& problems, const std::string& file, const std::string& pathEnd, const std::string& words) {
    return std::any_of(problems.begin(), problems.end(), [&](const eng::Problem& p) {
        return p.file == file && p.path.ends_with(pathEnd) && p.reason.find(words) != std::string::npos;
    });
}

// Covers the rules for the model catalogue within one scene and between scenes, and those for the
// sound pictures of the settings screen.
TEST(HopContentCheck, CatalogueAndSettingsRules) {
    eng::test::TestWorld tw;
    eng::World& world = tw.world();
    auto controller = [&](std::vector<ModelPrefabsInfo> info, bool development) {
        eng::GameObject& o = world.createTemplateObject("Models");
        auto& m = o.addComponent<ModelsController>();
        m.modelsInfo = std::move(info);
        m.inDevelopment = development;
        return &o;
    };
    const eng::AssetRef missing{eng::AssetKind::Texture, "textures/balls/none.png"};
    // "Classic" stands at 0 and 2, and the later entry is the one reported as used twice. This
    // first catalogue is also what the one in scene B is compared with.
    eng::GameObject* first = controller({{"Classic", missing}, {"Lava", missing}, {"Classic", missing}}, true);
    eng::GameObject* other = controller({{"Classic", missing}}, false);
    eng::GameObject* empty = controller({}, false);
    eng::GameObject& screen = world.createTemplateObject("Settings");
    // Gives one picture a path with no file behind it and leaves the other picture and the sound
    // button unset, so both kinds of reason turn up.
    screen.addComponent<SettingsController>().soundOnPressed.path = "pictures/ui/none.png";

    // The paths below count from this order: in A the settings screen is objects/1, and in B the
    // differing catalogue is objects/0 and the empty one objects/1.
    eng::LoadedContent content{world, {{"A", "scenes/A.json", {first, &screen}}, {"B", "scenes/B.json", {other, empty}}}, {}};
    eng::Problems problems;
    hopContentCheck()(content, problems);
    EXPECT_TRUE(has(problems, "scenes/A.json", "/inDevelopment", "development mode"));
    EXPECT_TRUE(has(problems, "scenes/A.json", "/modelsInfo/2/modelName", "used twice"));
    EXPECT_TRUE(has(problems, "scenes/A.json", "/modelsInfo/0/modelTexture", "no texture file"));
    EXPECT_TRUE(has(problems, "scenes/B.json", "/objects/0/components/0/fields/modelsInfo", "differs"));
    EXPECT_TRUE(has(problems, "scenes/B.json", "/objects/1/components/0/fields/modelsInfo", "empty"));
    EXPECT_TRUE(has(problems, "scenes/A.json", "/objects/1/components/0/fields/soundButton", "no sound button"));
    EXPECT_TRUE(has(problems, "scenes/A.json", "/soundOnPressed", "no picture file"));
    EXPECT_TRUE(has(problems, "scenes/A.json", "/soundOffPressed", "no picture"));
    // A name used once must not be reported, whichever other problems its entry has.
    for (const auto& p : problems)
        EXPECT_FALSE(p.path.ends_with("modelsInfo/1/modelName")) << "Lava is named once: " << p.text();
}

// The wait has to be the same on all screens, because they feed one gift timer, and no part of it
// may be negative.
TEST(HopContentCheck, EveryScreenGivesTheGiftTheSameNonNegativeWait) {
    eng::test::TestWorld tw;
    eng::World& world = tw.world();
    auto screen = [&](int h, int m, int sec) {
        eng::GameObject& o = world.createTemplateObject("Screen");
        auto& g = o.addComponent<GiftScreen>();
        g.hours = h;
        g.minutes = m;
        g.seconds = sec;
        return &o;
    };
    eng::LoadedContent same{world, {{"A", "scenes/A.json", {screen(1, 30, 0)}}, {"B", "scenes/B.json", {screen(1, 30, 0)}}}, {}};
    eng::Problems problems;
    hopContentCheck()(same, problems);
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front().text();

    eng::LoadedContent bad{world, {{"A", "scenes/A.json", {screen(1, 30, 0)}}, {"B", "scenes/B.json", {screen(0, -5, 0)}}}, {}};
    // The list is still empty after the good content, so the count of two below belongs to this
    // run alone.
    hopContentCheck()(bad, problems);
    EXPECT_TRUE(has(problems, "scenes/B.json", "/minutes", "negative"));
    // The scene listed first sets the wait that later ones are compared with. Hours and minutes
    // both differ here (1:30 against 0:-5), yet the wait as a whole gives one such problem, placed
    // at the hours.
    EXPECT_TRUE(has(problems, "scenes/B.json", "/hours", "differs from the one in scenes/A.json"));
    EXPECT_EQ(problems.size(), 2u);
}

} // namespace

namespace {

// Starts from a play field that passes, breaks one thing at a time and expects the matching
// problem; a bare ball and a half-filled screen follow.
TEST(HopContentCheck, PlayFieldBallAndScreenRules) {
    eng::test::TestWorld tw;
    eng::World& world = tw.world();
    // Three mark textures the checks find under the asset folder.
    world.provide(std::make_unique<eng::ContentLibrary>(world, tw.dataFolder(), eng::ComponentRegistry{}));
    std::vector<eng::AssetRef> marks;
    for (const char* name : {"m0.png", "m1.png", "m2.png"}) {
        // Three letters are enough, as the check accepts the file without its being a real
        // picture. The temporary stream closes at the end of the statement, so the file is
        // complete before it is looked for.
        std::ofstream(tw.dataFolder() / name) << "png";
        marks.push_back({eng::AssetKind::Texture, name});
    }
    // One fault: the end of the path it is reported at, the edit that causes it and words from the
    // reason. The field may go deeper than a name, as in colorMarks/1 for a single entry.
    struct Case {
        const char* field;
        std::function<void(CubeController&)> spoil;
        const char* words;
    };
    // Two of the three colours in the valid set; repeating one of them or leaving the third out
    // breaks the rule of three distinct colours.
    const eng::Rgba A{1, 0, 0}, B{0, 1, 0};
    const Case cases[] = {
        {"colorsOfTheCube", [&](CubeController& c) { c.colorsOfTheCube = {A, B, B}; }, "three distinct"},
        {"colorsOfTheCube", [&](CubeController& c) { c.colorsOfTheCube = {A, B}; }, "three distinct"},
        {"margin", [](CubeController& c) { c.margin = -0.5f; }, "negative margin"},
        {"horizontalSpeed", [](CubeController& c) { c.horizontalSpeed = 0; }, "0 or less"},
        {"slidingSpeed", [](CubeController& c) { c.slidingSpeed = -1; }, "0 or less"},
        {"xPositions", [](CubeController& c) { c.xPositions.clear(); }, "no lanes"},
        {"numberOfInstantiatedCubes", [](CubeController& c) { c.numberOfInstantiatedCubes = 9; }, "1 to 8"},
        {"cube", [](CubeController& c) { c.cube->setTag("Untagged"); }, "not tagged"},
        {"gems", [](CubeController& c) { c.gems = {}; }, "no gem template"},
        {"colorBlindColors", [&](CubeController& c) { c.colorBlindColors = {A, A, B}; }, "three distinct"},
        {"colorMarks", [&](CubeController& c) { c.colorMarks[2] = c.colorMarks[0]; }, "three distinct marks"},
        {"colorMarks/1", [&](CubeController& c) { c.colorMarks[1].path = "m9.png"; }, "no texture file"},
    };
    // The objects are made anew for each case because an edit may reach past the controller: the
    // "not tagged" case changes the cube template itself.
    for (const Case& k : cases) {
        eng::GameObject& cube = world.createTemplateObject("Cube");
        cube.setTag("cube");
        cube.addComponent<eng::MeshRenderer>();
        cube.addComponent<eng::BoxCollider>();
        world.createTemplateObject("Mark").transform().setParent(&cube.transform(), false);
        eng::GameObject& gem = world.createTemplateObject("Gem");
        gem.setTag("Pick Up");
        gem.addComponent<eng::BoxCollider>();
        eng::GameObject& volume = world.createTemplateObject("Field");
        volume.addComponent<eng::BoxCollider>().setTrigger(true);
        auto& c = volume.addComponent<CubeController>();
        c.cube = &cube;
        c.gems = {"gem", &gem};
        c.colorsOfTheCube = {A, B, {0, 0, 1}};
        c.colorBlindColors = {{0.3f, 0.7f, 0.9f}, {0.8f, 0.4f, 0}, {0.9f, 0.9f, 0.3f}};
        // A copy, so the edits to colorMarks leave the shared list whole for the next round.
        c.colorMarks = marks;
        c.horizontalSpeed = c.slidingSpeed = 1;
        c.xPositions = {0};
        c.lengthOfTheCubes = 4;
        // Within the allowed 1 to 8; the case for this field uses 9, the first value too many.
        c.numberOfInstantiatedCubes = 7;
        c.player = &cube;
        eng::LoadedContent good{world, {{"G", "scenes/G.json", {&volume}}}, {}};
        eng::Problems none;
        hopContentCheck()(good, none);
        // The unbroken field has to pass first. Otherwise a problem found after the edit could
        // have been there all along.
        EXPECT_TRUE(none.empty()) << none.front().text();
        k.spoil(c);
        eng::Problems problems;
        // The content refers to the same object, so a second run sees the edit without being built
        // again.
        hopContentCheck()(good, problems);
        EXPECT_TRUE(has(problems, "scenes/G.json", std::string("/") + k.field, k.words)) << k.field << " " << k.words;
    }
    // A ball without its body, screens with four panels and nothing set.
    eng::GameObject& ball = world.createTemplateObject("Ball");
    ball.addComponent<PlayerController_hop>();
    eng::GameObject& screen = world.createTemplateObject("Screens");
    // One panel short of the five that the game over screen chooses from.
    screen.addComponent<GamePlayUIController>().gameOverPanels.resize(4);
    eng::LoadedContent content{world, {{"P", "scenes/P.json", {&ball, &screen}}}, {}};
    eng::Problems problems;
    hopContentCheck()(content, problems);
    EXPECT_TRUE(has(problems, "scenes/P.json", "/uiController", "no gameplay screens"));
    EXPECT_TRUE(has(problems, "scenes/P.json", "/gemsExplosion", "no rigid body"));
    EXPECT_TRUE(has(problems, "scenes/P.json", "/gameOverPanels", "fewer than five"));
    EXPECT_TRUE(has(problems, "scenes/P.json", "/leaderboardController", "not set"));
    EXPECT_TRUE(has(problems, "scenes/P.json", "/freeGiftButton", "not set"));
}

// Two shops and a gift panel in one scene: the first shop has a template with parts missing, the
// second names a template that does not exist, and the panel has little set.
TEST(HopContentCheck, ShopAndGiftPanelRules) {
    eng::test::TestWorld tw;
    eng::World& world = tw.world();
    // A button template without the image a locked model needs, nor a child for the sphere.
    eng::GameObject& bare = world.createTemplateObject("ModelButton");
    bare.addComponent<eng::RectTransform>();
    bare.addComponent<eng::Button>();
    eng::GameObject& shopObject = world.createTemplateObject("Shop");
    auto& shop = shopObject.addComponent<ShopController>();
    shop.modelButtonPrefab = {"Prefabs/Hop/ModelButton", &bare};
    shop.darkLockedButton.path = "pictures/ui/none.png";
    eng::GameObject& noTemplate = world.createTemplateObject("Shop 2");
    // A path with no object behind it, unlike the first shop, whose template resolves but is
    // incomplete.
    noTemplate.addComponent<ShopController>().modelButtonPrefab.path = "Prefabs/Hop/Nowhere";
    eng::GameObject& panelObject = world.createTemplateObject("Gift Panel");
    auto& panel = panelObject.addComponent<UIController>();
    eng::GameObject& countdown = world.createTemplateObject("Countdown");
    // The field takes a component that is not a text, so "set" and "has a text" are separate rules
    // with separate reasons.
    panel.remainingTimeUIText = &countdown.addComponent<eng::Button>(); // no text on it

    eng::LoadedContent content{world, {{"Shop", "scenes/Shop.json", {&shopObject, &noTemplate, &panelObject}}}, {}};
    eng::Problems problems;
    hopContentCheck()(content, problems);
    const std::string f = "scenes/Shop.json";
    EXPECT_TRUE(has(problems, f, "/scrollingPanel", "no panel"));
    EXPECT_TRUE(has(problems, f, "/numberOfGemsText", "no gem count"));
    EXPECT_TRUE(has(problems, f, "/darkLockedButton", "no picture file"));
    EXPECT_TRUE(has(problems, f, "/lightLockedButton", "no picture"));
    EXPECT_TRUE(has(problems, f, "/modelButtonPrefab", "no Image"));
    EXPECT_TRUE(has(problems, f, "/modelButtonPrefab", "no child"));
    // The template does have its button, so the absence of this reason shows that parts are
    // reported one by one and not as a whole.
    EXPECT_FALSE(has(problems, f, "/modelButtonPrefab", "no Button"));
    EXPECT_TRUE(has(problems, f, "/modelButtonPrefab", "no model button template \"Prefabs/Hop/Nowhere\""));
    for (const char* field : {"/numberOfGoldCubesText", "/freeGiftButton", "/presentCube", "/presentExplosion",
                              "/prizeMenu", "/newGemsText"})
        EXPECT_TRUE(has(problems, f, field, "not set")) << field;
    EXPECT_FALSE(has(problems, f, "/remainingTimeUIText", "not set"));
    EXPECT_TRUE(has(problems, f, "/remainingTimeUIText", "has no text"));
}

} // namespace
