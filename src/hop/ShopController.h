#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hop/ModelData.h"
#include "platform/core/Vec2.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class GameObject;
class RectTransform;
class Text;
} // namespace eng

/// The model shop ("Shop"): one button per ball model on a sideways-scrolling panel of two rows,
/// an owned model shown as a textured sphere inside its button, a locked one as a dark button;
/// the gem count; the selected model as a large sphere turning slowly, and fast for half a second
/// after each change. Tapping an owned model selects it (and the catalogue saves it); a locked
/// one does nothing: models are unlocked from the game-over screen, not bought here.
class ShopController final : public eng::Behaviour {
public:
    ENG_COMPONENT(ShopController)
    using ModelData = ModelsNamespace::ModelData;

    /// A UI rectangle with a button and an image; child 0 holds the model sphere. Its width sets the layout.
    eng::TemplateRef modelButtonPrefab;
    eng::Handle<eng::RectTransform> scrollingPanel;
    eng::Handle<eng::Text> numberOfGemsText;
    eng::AssetRef darkLockedButton{eng::AssetKind::Picture, ""};
    eng::AssetRef lightLockedButton{eng::AssetKind::Picture, ""};
    eng::Handle<eng::GameObject> selectedModelBall;
    bool rotatingFast = false;
    std::vector<std::shared_ptr<ModelData>> models;

    static constexpr float kFastDegreesPerSecond = 180;
    static constexpr float kSlowDegreesPerSecond = 45;
    static constexpr double kFastSpinSeconds = 0.5;

    /// Where the buttons go: n buttons of width b in ceil(n / 2) columns with gaps of b / 3.
    struct Layout {
        int columns = 0;
        float gap = 0;
        float panelWidth = 0;
        /// Anchored position of button i on a panel of height h: even i in the upper row, odd in the lower.
        eng::Vec2 position(int i, float panelHeight) const;
        float buttonWidth = 0;
    };
    static Layout layoutFor(int buttons, float buttonWidth);

    void start() override;
    void update() override;

    void createModelsButtons();
    void updateNumberOfGemsUIText();
    void changeSelectedModel();
    void rotateSelectedBall();
    eng::Routine rotateFast();

    void onModelButtonClicked(const std::string& modelName);
    void onBackButtonClicked();

    void reflect(eng::Fields& f) override;
};
