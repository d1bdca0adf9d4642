/*
 * Builds a two-row panel of model buttons from the catalogue and keeps a large ball showing the
 * model in use. start copies the catalogue's models first, because the number of buttons and their
 * locked state come from that copy. A press on a button goes through the catalogue, which changes
 * the selection, and then the ball is rebuilt from what the catalogue now says. update only turns
 * the ball, at a speed set by a flag that a timed routine raises and lowers.
 */
#include "hop/ShopController.h"

#include <algorithm>

#include "hop/ModelsController.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/StoredKeys.h"

namespace {

// A template is never laid out: its width is what its size says (its anchors meet in a point).
float widthOf(const eng::RectTransform* rect) {
    // Without a rectangle the width is 0, so the gaps and the panel width come out as 0 too.
    if (!rect)
        return 0;
    return rect->laidOut() ? rect->rect().width : rect->sizeDelta.x;
}

} // namespace

// Rounds up to whole columns, so an odd last button gets a column of its own. Five buttons 90 wide
// give 3 columns, a gap of 30 and a panel of 30 + 3 * 120 = 390. A count of zero or less gives no
// columns and a panel one gap wide.
ShopController::Layout ShopController::layoutFor(int buttons, float buttonWidth) {
    Layout l;
    l.columns = (std::max(buttons, 0) + 1) / 2;
    l.buttonWidth = buttonWidth;
    l.gap = buttonWidth / 3;
    l.panelWidth = l.gap + (l.gap + buttonWidth) * static_cast<float>(l.columns);
    return l;
}

// Buttons fill column by column, upper row first. With width 90, gap 30 and a panel 400 high,
// button 3 is in column 1 of the lower row, at x = 30 + 120 = 150 and y = -100.
eng::Vec2 ShopController::Layout::position(int i, float panelHeight) const {
    const float x = gap + (gap + buttonWidth) * static_cast<float>(i / 2);
    return {x, (i % 2 == 0 ? 0.25f : -0.25f) * panelHeight};
}

void ShopController::start() {
    if (ModelsController* catalogue = ModelsController::instance.get())
        models = catalogue->models;
    createModelsButtons();
    updateNumberOfGemsUIText();
    changeSelectedModel();
}

void ShopController::update() { rotateSelectedBall(); }

// Does nothing without a catalogue, a panel or a button template. It adds buttons and removes
// none, so it is meant to run once per screen.
void ShopController::createModelsButtons() {
    ModelsController* catalogue = ModelsController::instance.get();
    eng::RectTransform* panel = scrollingPanel.get();
    const eng::GameObject* prefab = modelButtonPrefab.root.get();
    if (!catalogue || !panel || !prefab)
        return;
    // The panel's height places the rows: lay the UI out now if no frame has yet.
    if (!panel->laidOut())
        world().system<eng::UiSystem>().layout();
    const eng::RectTransform* prefabRect = prefab->getComponent<eng::RectTransform>();
    // A saved catalogue may be longer than the scene's list of names and pictures (or shorter):
    // only the models both know about get a button.
    const int n = static_cast<int>(std::min(models.size(), catalogue->modelsInfo.size()));
    const Layout layout = layoutFor(n, widthOf(prefabRect));
    // Taken before the resize: only the width changes below, and this height also places the two
    // rows.
    const eng::ViewRect panelRect = panel->rect();
    panel->setSize({layout.panelWidth, panelRect.height});

    for (int i = 0; i < n; ++i) {
        const ModelPrefabsInfo& info = catalogue->modelsInfo[static_cast<size_t>(i)];
        const std::string name = info.modelName;
        eng::GameObject& button = world().instantiate(*prefab);
        button.setName(name + " Button");
        button.transform().setParent(&panel->gameObject().transform(), false);
        button.transform().setLocalScale({1, 1, 1});
        if (auto* rect = button.getComponent<eng::RectTransform>())
            rect->setAnchoredPosition(layout.position(i, panelRect.height));
        eng::Button* control = button.getComponent<eng::Button>();
        // The name is captured by value because the listener outlives this loop pass. Locked
        // buttons get the listener as well; onModelButtonClicked is what turns them away.
        if (control)
            control->addListener([this, name] { onModelButtonClicked(name); });

        const ModelData* model = models[static_cast<size_t>(i)].get();
        // A missing model entry counts as locked.
        if (model && model->unlocked) {
            eng::GameObject& sphere = eng::Primitives::create(world(), eng::PrimitiveType::Sphere, name + " Model");
            sphere.transform().setLocalScale({10, 10, 10});
            if (eng::Transform* holder = button.transform().child(0))
                sphere.transform().setParent(holder, true);
            // Position and rotation are set after the parenting, so they are relative to the
            // holder and put the sphere at its origin; set earlier, they would be relative to the
            // world.
            sphere.transform().setLocalPosition({0, 0, 0});
            sphere.transform().setLocalRotation(eng::Rotation::identity());
            eng::Primitives::setMainTexture(sphere, info.modelTexture.path);
        } else {
            if (auto* image = button.getComponent<eng::Image>()) {
                image->spriteFile = darkLockedButton;
                image->setSprite(darkLockedButton.path.empty()
                                     ? nullptr
                                     : world().system<eng::UiSystem>().sprite(darkLockedButton.path));
            }
            if (control) {
                control->transition = eng::Transition::SpriteSwap;
                control->setSpriteStates("", lightLockedButton.path, "", "");
            }
        }
    }
}

void ShopController::updateNumberOfGemsUIText() {
    eng::Text* text = numberOfGemsText.get();
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    if (text)
        text->text = std::to_string(store ? store->getInt(StoredKeys::NumberOfPickUps, 0) : 0);
}

// Replaces the ball instead of retexturing it, and also runs from start, so the screen opens with
// the fast spin. Without a catalogue or a known selection the new ball simply has no model
// picture.
void ShopController::changeSelectedModel() {
    if (eng::GameObject* old = selectedModelBall.get())
        world().destroy(old);
    eng::GameObject& ball = eng::Primitives::create(world(), eng::PrimitiveType::Sphere, "Selected Model Ball");
    ball.transform().setPositionAndRotation({0, 5.1f, 0}, eng::Rotation::identity());
    ball.transform().setLocalScale({0.8f, 0.75f, 0.8f});
    selectedModelBall = &ball;
    if (ModelsController* catalogue = ModelsController::instance.get()) {
        // A selection saved by a build with more models than this one has no picture here.
        if (catalogue->selectedModel)
            if (const ModelPrefabsInfo* info = catalogue->infoOf(*catalogue->selectedModel))
                eng::Primitives::setMainTexture(ball, info->modelTexture.path);
    }
    startRoutine(rotateFast());
}

void ShopController::rotateSelectedBall() {
    eng::GameObject* ball = selectedModelBall.get();
    if (!ball)
        return;
    const float speed = rotatingFast ? kFastDegreesPerSecond : kSlowDegreesPerSecond;
    eng::Transform& t = ball->transform();
    // The new turn is multiplied on the left, so it is about the upright axis however the ball is
    // already turned. Scaling by the frame time keeps the speed steady: at 60 frames per second a
    // frame adds 0.75 degrees, or 3 while spinning fast.
    t.setRotation(eng::Rotation::angleAxis(speed * world().time().deltaTime(), eng::Vec3::up()) * t.rotation());
}

// Only holds the flag up for the wait; the turning itself goes on in rotateSelectedBall every
// frame.
eng::Routine ShopController::rotateFast() {
    rotatingFast = true;
    co_await eng::WaitForSeconds{kFastSpinSeconds};
    rotatingFast = false;
}

// Looks the model up again at the time of the press, so its unlocked state is current and an
// unknown name is ignored.
void ShopController::onModelButtonClicked(const std::string& modelName) {
    ModelsController* catalogue = ModelsController::instance.get();
    if (!catalogue)
        return;
    std::shared_ptr<ModelData> model = catalogue->getModelDataWithName(modelName);
    if (!model || !model->unlocked)
        return;
    // Must come before the ball is rebuilt, which reads the selection back from the catalogue.
    catalogue->changeSelectedModel(model);
    changeSelectedModel();
}

void ShopController::onBackButtonClicked() { world().loadScene("GamePlay"); }

void ShopController::reflect(eng::Fields& f) {
    ENG_FIELD(f, modelButtonPrefab);
    ENG_FIELD(f, scrollingPanel);
    ENG_FIELD(f, numberOfGemsText);
    ENG_FIELD(f, darkLockedButton);
    ENG_FIELD(f, lightLockedButton);
    ENG_FIELD(f, selectedModelBall);
    ENG_FIELD(f, rotatingFast);
    f.op("onBackButtonClicked", [this] { onBackButtonClicked(); });
}
