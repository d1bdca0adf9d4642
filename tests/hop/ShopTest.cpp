/*
 * Runs the shop scene through its own controllers and checks button placement, owned and locked
 * looks, selection, the spinning ball and the way back. The fixture's constructor stores a builder
 * that puts the scene together when it is started, so a test may change `names` or the store
 * before it calls open(). open() then sets which models are owned, saves and runs a frame. After
 * that the tests press buttons found by model name and compare the catalogue, its save file and
 * the scene objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HopFixture.h"
#include "hop/ModelsController.h"
#include "hop/ShopController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "platform/store/SafeFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using hop_test::HopTest;
using ModelsNamespace::ModelData;

namespace {

// With the gap, one column takes 90 + 30 = 120, the step used in every expected x position and
// panel width below.
constexpr float kButtonWidth = 90; // gap 30
// The panel must keep this height whatever the number of models. The two rows are expected at y =
// 50 and -50, a quarter of it to each side of zero.
constexpr float kPanelHeight = 200;

/// A shop scene as the content makes it: a canvas, the scrolled panel, a button template with a
/// sphere holder, the gem text; the catalogue holds `names` (model 0 owned on a first launch).
struct ShopTest : HopTest {
    // Read when the scene is built, so a new list takes effect at the next start of the scene.
    // Models 0 to 4 here are the numbers that open() takes.
    std::vector<std::string> names = {"Classic", "Lava", "Ice", "Moss", "Gold"};

    // Only registers the builder: no object exists until a scene start runs it. The lambda
    // captures `this`, so it uses the names held at that moment.
    ShopTest() {
        scenes.scenes["Shop"] = [this](eng::World& w) {
            auto& models = w.createObject("Models").addComponent<ModelsController>();
            for (const auto& n : names)
                models.modelsInfo.push_back({n, {eng::AssetKind::Texture, "textures/balls/" + n + ".png"}});
            eng::GameObject& canvas = w.createObject("Canvas");
            canvas.addComponent<eng::Canvas>();
            canvas.addComponent<eng::RectTransform>();
            eng::GameObject& panel = w.createObject("Panel");
            panel.transform().setParent(&canvas.transform(), false);
            auto& panelRect = panel.addComponent<eng::RectTransform>();
            panelRect.sizeDelta = {400, kPanelHeight};

            eng::GameObject& prefab = w.createTemplateObject("ModelButton");
            prefab.addComponent<eng::RectTransform>().sizeDelta = {kButtonWidth, kButtonWidth};
            prefab.addComponent<eng::Image>();
            prefab.addComponent<eng::Button>();
            // The holder is the template's first child. The sphere of an owned model is looked for
            // under child(0) of its button, so another child placed before it would break that
            // check.
            eng::GameObject& holder = w.createTemplateObject("Holder");
            holder.addComponent<eng::RectTransform>();
            holder.transform().setParent(&prefab.transform(), false);

            auto& gems = w.createObject("Gems").addComponent<eng::Text>();
            auto& shop = w.createObject("Shop").addComponent<ShopController>();
            shop.modelButtonPrefab = {"Prefabs/ModelButton", &prefab};
            shop.scrollingPanel = &panelRect;
            shop.numberOfGemsText = &gems;
            shop.darkLockedButton.path = "locked_dark.png";
            shop.lightLockedButton.path = "locked_light.png";
        };
    }

    /// Loads the shop with these models owned (and saved), and runs its first frame.
    void open(const std::vector<int>& owned = {}) {
        // The catalogue is reachable only once the scene has started, and the unlocking has to
        // come before the first frame, so that the buttons already show which models are owned.
        startIn("Shop");
        ModelsController& c = catalogue();
        for (int i : owned)
            c.models[static_cast<size_t>(i)]->unlocked = true;
        c.save();
        world.frame();
    }
    // Both this and shop() dereference without a check, so they may be used only after the scene
    // has started.
    ModelsController& catalogue() { return *ModelsController::instance.get(); }
    ShopController& shop() { return *world.findObjectOfType<ShopController>(); }
    // Depends on the shop naming each button after its model, as in "Lava Button". The result is
    // null when there is no such button, and one test expects just that.
    eng::GameObject* button(const std::string& model) { return world.findByName(model + " Button"); }
    // click() has to report true for a locked model too: the press arrives and the shop then
    // ignores it. A failing ASSERT leaves only this helper, and the calling test runs on.
    void press(const std::string& model) { ASSERT_TRUE(button(model)->getComponent<eng::Button>()->click()); }
    std::string fileBytes() {
        std::string bytes;
        // readWholeFile gives a value that tests true on failure, hence EXPECT_FALSE for a good
        // read.
        EXPECT_FALSE(eng::readWholeFile(catalogue().file(), bytes));
        return bytes;
    }
    eng::GameObject* ball() { return shop().selectedModelBall.get(); }
    float degreesOneFrame() {
        // Copied before the frame, because the frame turns the same object and a reference could
        // show the new rotation on both sides.
        const eng::Rotation before = ball()->transform().rotation();
        world.frame();
        return eng::Rotation::angle(before, ball()->transform().rotation());
    }
};

// Models fill a column from top to bottom before the next one starts, so n models need (n + 1) / 2
// columns in whole numbers: 1 and 2 give 1, 5 and 6 give 3.
TEST_F(ShopTest, LaysTheButtonsOutInTwoRowsForOddAndEvenCounts) {
    struct Case {
        std::vector<std::string> names;
        int columns;
    };
    const std::vector<Case> cases = {
        {{"A"}, 1}, {{"A", "B"}, 1}, {{"A", "B", "C", "D", "E"}, 3}, {{"A", "B", "C", "D", "E", "F"}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        tw.store().setString("ModelsHaveBeenSavedBefore", "No"); // a fresh catalogue of these names
        names = c.names;
        open();
        const ShopController::Layout layout = ShopController::layoutFor(static_cast<int>(names.size()), kButtonWidth);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_FLOAT_EQ(layout.gap, 30);
        // One leading gap and then 120 per column: three columns make 30 + 360 = 390.
        EXPECT_FLOAT_EQ(shop().scrollingPanel->sizeDelta.x, 30 + 120.0f * static_cast<float>(c.columns));
        EXPECT_FLOAT_EQ(shop().scrollingPanel->sizeDelta.y, kPanelHeight);
        for (size_t i = 0; i < names.size(); ++i) {
            eng::GameObject* b = button(names[i]);
            ASSERT_TRUE(b) << names[i];
            EXPECT_EQ(b->transform().parent(), &shop().scrollingPanel->gameObject().transform());
            const eng::Vec2 p = b->getComponent<eng::RectTransform>()->anchoredPosition;
            // Index 3 is in column 3 / 2 = 1 and, being odd, in the lower row: x = 30 + 120 = 150,
            // y = -50.
            EXPECT_FLOAT_EQ(p.x, 30 + 120.0f * static_cast<float>(i / 2)) << names[i];
            EXPECT_FLOAT_EQ(p.y, i % 2 == 0 ? 50.0f : -50.0f) << names[i];
            EXPECT_EQ(b->transform().localScale(), (eng::Vec3{1, 1, 1}));
        }
        // The catalogue outlives a scene start, so one left here would carry its old names into
        // the next case. `instance` is read again for the destroy call, so switching the object
        // off must leave it set.
        ModelsController::instance->gameObject().setActive(false); // the next case starts a new catalogue
        world.destroy(&ModelsController::instance->gameObject());
        world.frame();
    }
}

TEST_F(ShopTest, OwnedModelsWearASphereAndLockedOnesTheDarkPictures) {
    // Only Ice is unlocked here. Classic is model 0 and is owned from the start, so the loop below
    // expects both.
    open({2});
    for (const std::string owned : {"Classic", "Ice"}) {
        eng::GameObject* sphere = world.findByName(owned + " Model");
        ASSERT_TRUE(sphere) << owned;
        EXPECT_EQ(sphere->transform().parent(), button(owned)->transform().child(0));
        EXPECT_EQ(sphere->transform().localPosition(), (eng::Vec3{0, 0, 0}));
        ASSERT_TRUE(sphere->getComponent<eng::MeshRenderer>());
        EXPECT_EQ(sphere->getComponent<eng::MeshRenderer>()->mesh, eng::PrimitiveType::Sphere);
        EXPECT_NE(button(owned)->getComponent<eng::Image>()->spriteFile.path, "locked_dark.png");
    }
    for (const std::string locked : {"Lava", "Moss", "Gold"}) {
        EXPECT_FALSE(world.findByName(locked + " Model")) << locked;
        const eng::Button& b = *button(locked)->getComponent<eng::Button>();
        EXPECT_EQ(button(locked)->getComponent<eng::Image>()->spriteFile.path, "locked_dark.png");
        EXPECT_EQ(b.transition, eng::Transition::SpriteSwap);
        EXPECT_EQ(b.pressedSprite.path, "locked_light.png");
        EXPECT_EQ(b.highlightedSprite.path, "");
        EXPECT_EQ(b.selectedSprite.path, "");
        EXPECT_EQ(b.disabledSprite.path, "");
    }
}

TEST_F(ShopTest, AnOwnedModelIsSelectedAndSavedALockedOneChangesNothing) {
    // Stored before open(), because the gem text is expected to show the number from the first
    // frame.
    tw.store().setInt("NumberOfPickUps", 140);
    open({3});
    EXPECT_EQ(shop().numberOfGemsText->text, "140");
    EXPECT_EQ(catalogue().selectedModel->modelName, "Classic");
    eng::GameObject* first = ball();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Selected Model Ball");
    EXPECT_EQ(first->transform().position(), (eng::Vec3{0, 5.1f, 0}));
    EXPECT_EQ(first->transform().localScale(), (eng::Vec3{0.8f, 0.75f, 0.8f}));

    // Equal bytes after the locked press show that the saved catalogue is untouched, and an equal
    // ball pointer shows that no new ball was made.
    const std::string before = fileBytes();
    press("Lava"); // locked
    world.frame();
    EXPECT_EQ(catalogue().selectedModel->modelName, "Classic");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(ball(), first);

    press("Moss");
    EXPECT_EQ(catalogue().selectedModel->modelName, "Moss");
    // Compares pointers, not names: the selection must be the catalogue's own entry and not a copy
    // of it.
    EXPECT_EQ(catalogue().selectedModel, catalogue().models[3]);
    EXPECT_NE(fileBytes(), before);
    // Gives the replaced ball a frame to leave the scene. The count below would be 2 if it stayed
    // beside the new one.
    world.frame();
    EXPECT_NE(ball(), nullptr);
    EXPECT_NE(ball(), first);
    size_t balls = 0;
    for (eng::GameObject* o : world.sceneObjects())
        balls += o->name() == "Selected Model Ball";
    EXPECT_EQ(balls, 1u);
}

TEST_F(ShopTest, TheBallSpinsFastForHalfASecondAfterEachChangeThenSlowly) {
    open();
    const float frame = 1.0f / 60;
    EXPECT_TRUE(shop().rotatingFast);
    // 180 degrees a second is 3 degrees in a frame of 1/60 s. The slow spin of 45 gives 0.75, so
    // the tolerance of 0.05 keeps the two well apart.
    EXPECT_NEAR(degreesOneFrame(), 180 * frame, 0.05f);
    tw.simulate(0.5);
    EXPECT_FALSE(shop().rotatingFast);
    EXPECT_NEAR(degreesOneFrame(), 45 * frame, 0.05f);

    // The model already selected: a new sphere, and a fast spin again.
    press("Classic");
    EXPECT_TRUE(shop().rotatingFast);
    tw.simulate(0.25);
    // A second press does not prolong the fast spin. The flag is still set 0.45 s after the first
    // press and gone at 0.55 s, when the second press is only 0.30 s old.
    press("Classic"); // a second change within the half second
    tw.simulate(0.2);
    EXPECT_TRUE(shop().rotatingFast);
    tw.simulate(0.1); // 0.55 s after the first: its end clears the flag
    EXPECT_FALSE(shop().rotatingFast);
}

TEST_F(ShopTest, ACatalogueLongerThanTheSceneListGetsOnlyTheButtonsItCanName) {
    open({1});
    // As a save file from a build with more models leaves it: two more entries, the last selected.
    for (int extra = 0; extra < 2; ++extra) {
        auto m = std::make_shared<ModelData>();
        // The number is the entry's own index, so it must be taken before push_back: 5 and then 6.
        m->modelNumber = static_cast<std::int32_t>(catalogue().models.size());
        m->modelName = "Extra " + std::to_string(extra);
        m->unlocked = true;
        catalogue().models.push_back(m);
    }
    // Selects "Extra 1", which gets no button. The ball must still appear, and choosing a model
    // that has a button must still work.
    catalogue().selectedModel = catalogue().models.back();
    // Starts the scene again with the same five names while the catalogue keeps its seven entries,
    // which the size check below confirms.
    startIn("Shop");
    world.frame();
    EXPECT_EQ(shop().models.size(), 7u);
    EXPECT_FLOAT_EQ(shop().scrollingPanel->sizeDelta.x, 30 + 120.0f * 3); // five buttons
    EXPECT_FALSE(world.findByName("Extra 0 Button"));
    ASSERT_TRUE(ball());
    press("Lava");
    EXPECT_EQ(catalogue().selectedModel->modelName, "Lava");
}

TEST_F(ShopTest, BackLeadsToGamePlay) {
    open();
    // The operation is called by its name as text, so renaming it breaks this test when it runs,
    // not when it compiles. The scene is checked a frame later.
    ASSERT_TRUE(shop().callOperation("onBackButtonClicked"));
    world.frame();
    EXPECT_EQ(world.activeSceneName(), "GamePlay");
}

} // namespace
