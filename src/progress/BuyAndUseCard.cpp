/*
 * Turns a click on a store card into a catalogue index, read from the card's name text, then
 * equips that cannon, buying it first if it is not owned. GameManager keeps ownership, the balance
 * and the equipped index, while StoreManager supplies the catalogue and displays the outcome. The
 * checks all come before the first write, so a refused purchase leaves coins and ownership
 * unchanged.
 */
#include "progress/BuyAndUseCard.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/Cannon.h"
#include "progress/CannonArray.h"
#include "progress/CardPanel.h"
#include "progress/GameManager.h"
#include "progress/StoreManager.h"

void BuyAndUseCard::awake() {
    currentButton = getComponent<eng::Button>();
    if (eng::Button* b = currentButton.get()) {
        // Zero stands for no listener yet, so a repeated awake does not subscribe twice and run
        // the check twice per click.
        if (listener_ == 0) {
            // The callback holds a handle rather than this, so it does nothing once the card is
            // gone.
            eng::Handle<BuyAndUseCard> self(this);
            listener_ = b->addListener([self] {
                if (BuyAndUseCard* card = self.get())
                    card->CheckButtonInfo();
            });
        }
    }
}

void BuyAndUseCard::CheckButtonInfo() {
    const CardPanel* panel = getComponentInParent<CardPanel>();
    const eng::Text* nameText = panel ? panel->cannonName.get() : nullptr;
    if (!nameText)
        return;
    const int k = GameManager::CardIndex(nameText->text);
    CannonArray* catalogue = StoreManager::Catalogue();
    if (k < 0 || !catalogue || !catalogue->Prefab(k))
        return;
    StoreManager* store = StoreManager::instance.get();
    // Card 0 skips the ownership test and can be equipped without payment.
    if (k != 0 && GameManager::BuyableCheck(k) == 0) {
        // Without a Cannon, or with a negative price, the card is not for sale (and never free).
        const Cannon* cannon = catalogue->CannonOf(k);
        if (!cannon || cannon->cost < 0)
            return;
        const int price = cannon->cost;
        if (GameManager::CoinCount() < price) {
            if (store && store->notEnoughCoinsPanel)
                store->notEnoughCoinsPanel->setActive(true);
            return;
        }
        GameManager::BuyableCheck(k, 1);
        if (eng::Button* b = currentButton.get())
            if (eng::Text* label = b->gameObject().getComponentInChildren<eng::Text>())
                label->text = "Use";
        // The balance test above keeps this from going negative: 500 coins and a price of 200
        // leave 300.
        GameManager::CoinCount(GameManager::CoinCount() - price);
        GameManager::CANNON_INDEX_CHECK(k);
        // A free cannon has nothing to count down.
        if (store && price > 0) {
            store->justBoughtCannon = true;
            // The wait per coin shrinks as the price grows: a constant of 2 and a price of 100
            // give 0.02.
            store->timeBetweenDecrement = store->decrementTimeConstant / static_cast<float>(price);
        }
    } else {
        GameManager::CANNON_INDEX_CHECK(k);
    }
    if (store)
        store->EquippedCannon(catalogue->PrefabName(k), catalogue->ImagePath(k));
}

void BuyAndUseCard::reflect(eng::Fields& f) {
    ENG_FIELD(f, currentButton);
    f.op("CheckButtonInfo", [this] { CheckButtonInfo(); });
}
