/*
 * Drives a settings screen whose sound button shows and flips a stored On/Off value, next to a gem
 * count and links to the store page and the game. The key-value store holds the truth: awake reads
 * it to choose the pictures, and each press reads it again instead of keeping a copy in a member.
 */
#include "hop/SettingsController.h"

#include "platform/scene/World.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/SoundSettings.h"
#include "progress/StoredKeys.h"

#ifndef BLITZORB_STORE_ID
// Used only when the build does not define its own identifier.
#define BLITZORB_STORE_ID "blitzorb"
#endif

std::string SettingsController::storePageUrl() { return std::string(kStorePagePrefix) + BLITZORB_STORE_ID; }

// A stored value other than On or Off, or no store at all, leaves the button's pictures as they
// are; the gem count is filled in either way.
void SettingsController::awake() {
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    const std::string sound = store ? store->getString(StoredKeys::Sound) : std::string();
    if (eng::Button* button = soundButton.get()) {
        if (sound == "On")
            changeButtonSprites(*button, soundOnUnPressed, soundOnPressed);
        else if (sound == "Off")
            changeButtonSprites(*button, soundOffUnPressed, soundOffPressed);
    }
    updateNumberOfGemsUIText();
}

void SettingsController::changeButtonSprites(eng::Button& button, const eng::AssetRef& unpressedImage,
                                             const eng::AssetRef& pressedImage) {
    // The button may not have found its own image yet when this runs on creation.
    eng::Image* image = dynamic_cast<eng::Image*>(button.targetGraphic.get());
    if (!image)
        image = button.gameObject().getComponent<eng::Image>();
    if (image) {
        image->spriteFile = unpressedImage;
        image->setSprite(unpressedImage.path.empty() ? nullptr : world().system<eng::UiSystem>().sprite(unpressedImage.path));
    }
    // The normal picture was set on the image itself; the swap transition is what makes the
    // pressed picture below take effect.
    button.transition = eng::Transition::SpriteSwap;
    button.setSpriteStates("", pressedImage.path, "", "");
}

// Flips between exactly two values: with On stored, the button gets the Off pictures and muted
// becomes true; with Off stored, the reverse. Any other value is left alone.
void SettingsController::onSoundButtonClicked() {
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    eng::Button* button = soundButton.get();
    if (!store || !button)
        return;
    const std::string sound = store->getString(StoredKeys::Sound);
    if (sound != "Off" && sound != "On")
        return;
    changeButtonSprites(*button, sound == "Off" ? soundOnUnPressed : soundOffUnPressed,
                        sound == "Off" ? soundOnPressed : soundOffPressed);
    // The switch and the options screen's mute are one truth: turning one off shows in the other.
    SoundSettings s = SoundSettings::load(*store);
    // The settings were loaded whole and only this field changes, so the other levels go back as
    // they were. The next press reads StoredKeys::Sound again, so the toggle relies on save
    // keeping that key in step with muted.
    s.muted = sound == "On";
    if (!s.save(*store))
        world().log().line("Sound levels could not be stored");
}

// Shows 0 when there is no store or nothing has been counted yet.
void SettingsController::updateNumberOfGemsUIText() {
    eng::Text* text = numberOfGemsText.get();
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    if (text)
        text->text = std::to_string(store ? store->getInt(StoredKeys::NumberOfPickUps, 0) : 0);
}

void SettingsController::onBackButtonClicked() { world().loadScene("GamePlay"); }

void SettingsController::onPromotionButtonClicked() {
    if (eng::UrlOpener* urls = world().find<eng::UrlOpener>())
        urls->open(storePageUrl());
}

// The operations are registered by name, so renaming a string here also means changing whatever
// calls it by that name.
void SettingsController::reflect(eng::Fields& f) {
    ENG_FIELD(f, soundButton);
    ENG_FIELD(f, soundOnUnPressed);
    ENG_FIELD(f, soundOnPressed);
    ENG_FIELD(f, soundOffUnPressed);
    ENG_FIELD(f, soundOffPressed);
    ENG_FIELD(f, numberOfGemsText);
    f.op("onBackButtonClicked", [this] { onBackButtonClicked(); });
    f.op("onSoundButtonClicked", [this] { onSoundButtonClicked(); });
    f.op("onPromotionButtonClicked", [this] { onPromotionButtonClicked(); });
}
