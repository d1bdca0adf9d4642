#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

namespace eng {
class Text;
}
class CannonArray;

/// The cannon store screen: one card per catalogue cannon in a sideways scroll, the coin figure
/// (counting down after a purchase), the equipped cannon's panel and the not-enough-coins panel.
class StoreManager final : public eng::Behaviour {
public:
    ENG_COMPONENT(StoreManager)

    /// Where the cards go; the scrolled content.
    static constexpr const char* kCardHolder = "Card Holder";
    static constexpr const char* kEquippedImage = "cannonImage";
    static constexpr const char* kEquippedPanel = "Equiped Panel";

    static eng::Handle<StoreManager> instance;

    eng::TemplateRef cardPanelPrefabs;
    eng::Handle<eng::Text> coinCountText;
    eng::Handle<eng::GameObject> notEnoughCoinsPanel;
    bool justBoughtCannon = false;
    float decrementTimeConstant = 1;
    float timeBetweenDecrement = 0;
    eng::Handle<eng::GameObject> scrollArea;
    eng::Handle<eng::GameObject> equippedCannonPanel;
    float varScrollLength = 300;
    float varScrollTransformX = 553;
    float varScrollTransformY = 0;
    float varScrollTransformZ = 0;

    void start() override;
    void update() override;

    void MakeInstance();
    void MakeCardPanels();
    void AddScrollAbilities();
    /// Names the equipped cannon and shows its picture (a path under the asset folder; empty
    /// clears it).
    void EquippedCannon(const std::string& cannonName, const std::string& cannonImage);
    void CloseNECPanel();
    void DecrementCoins();

    /// The figure the coin text shows.
    int TemporaryCoinCount() const { return temporaryCoinCount; }
    /// The catalogue the cards are made from: the one on GameManager::instance's object.
    static CannonArray* Catalogue();

    void reflect(eng::Fields& f) override;

private:
    int temporaryCoinCount = 0;
    int cardsMade_ = 0;
};
