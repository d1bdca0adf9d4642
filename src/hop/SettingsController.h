#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class Button;
class Text;
} // namespace eng

/// The colour-hop settings screen: the stored sound switch ("sound" = "On" or "Off") on a toggle
/// whose pictures show its state, the gem count, the store page link and the way back.
class SettingsController final : public eng::Behaviour {
public:
    ENG_COMPONENT(SettingsController)

    eng::Handle<eng::Button> soundButton;
    eng::AssetRef soundOnUnPressed{eng::AssetKind::Picture, ""};
    eng::AssetRef soundOnPressed{eng::AssetKind::Picture, ""};
    eng::AssetRef soundOffUnPressed{eng::AssetKind::Picture, ""};
    eng::AssetRef soundOffPressed{eng::AssetKind::Picture, ""};
    eng::Handle<eng::Text> numberOfGemsText;

    /// The app's page on the store: this prefix and the build's store identifier.
    static constexpr const char* kStorePagePrefix = "market://details?id=";
    static std::string storePageUrl();

    void awake() override;

    void onBackButtonClicked();
    void onSoundButtonClicked();
    void onPromotionButtonClicked();
    void changeButtonSprites(eng::Button& button, const eng::AssetRef& unpressedImage, const eng::AssetRef& pressedImage);
    void updateNumberOfGemsUIText();

    void reflect(eng::Fields& f) override;
};
