/*
 * Builds the store's cards from the cannon catalogue and then keeps the shown coin figure in step
 * with the player's balance. At start the cards and the scroll are set up first, the figure is set
 * to the balance, and the equipped panel is filled from the stored cannon index. From then on
 * update drives everything: it copies the balance into temporaryCoinCount until justBoughtCannon
 * is set, after which the figure steps down by one coin per DecrementCoins call. Those calls clear
 * the flag once the balance is reached, which hands the figure back to update.
 */
#include "progress/StoreManager.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/Cannon.h"
#include "progress/CannonArray.h"
#include "progress/CardPanel.h"
#include "progress/GameManager.h"

eng::Handle<StoreManager> StoreManager::instance;

namespace {

eng::ClassState reset([] { StoreManager::instance = nullptr; });

eng::Text* firstText(eng::GameObject* o) { return o ? o->getComponentInChildren<eng::Text>() : nullptr; }

// Keeps the recorded path and the displayed sprite together; an empty path clears the sprite
// without asking the UI system for one.
void setPicture(eng::World& world, eng::Image& image, const std::string& path) {
    image.spriteFile = {eng::AssetKind::Picture, path};
    image.setSprite(path.empty() ? nullptr : world.system<eng::UiSystem>().sprite(path));
}

} // namespace

// Returns null when there is no live GameManager or its object carries no catalogue, so callers
// have to test the result.
CannonArray* StoreManager::Catalogue() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !eng::World::live(gm->gameObject()))
        return nullptr;
    return gm->gameObject().getComponent<CannonArray>();
}

void StoreManager::start() {
    MakeInstance();
    MakeCardPanels();
    AddScrollAbilities();
    justBoughtCannon = false;
    // Starting level with the balance keeps the first update from seeing a drop to count down.
    temporaryCoinCount = GameManager::CoinCount();
    // The equipped panel names what the player has on, not the scene's placeholder.
    if (CannonArray* catalogue = Catalogue()) {
        int k = GameManager::CANNON_INDEX_CHECK();
        if (catalogue->Prefab(k))
            EquippedCannon(catalogue->PrefabName(k), catalogue->ImagePath(k));
    }
}

// A live earlier store keeps its place; only an empty or dead handle is replaced.
void StoreManager::MakeInstance() {
    StoreManager* current = instance.get();
    if (!current || !eng::World::live(current->gameObject()))
        instance = this;
}

void StoreManager::MakeCardPanels() {
    cardsMade_ = 0;
    CannonArray* catalogue = Catalogue();
    if (!catalogue) {
        world().log().line("StoreManager: no cannon catalogue on the GameManager's object; no cards");
        return;
    }
    eng::GameObject* holder = world().findByName(kCardHolder);
    const eng::GameObject* card = cardPanelPrefabs.root.get();
    if (!holder || !card) {
        world().log().line(std::string("StoreManager: ") + (holder ? "no card template" : "no \"Card Holder\"") +
                           "; no cards");
        return;
    }
    // The loop index is the position in the catalogue and serves for name, picture and price;
    // ownership goes by a separate index looked up from the name.
    for (int i = 0; i < static_cast<int>(catalogue->cannonPrefabs.size()); ++i) {
        const std::string name = catalogue->PrefabName(i);
        eng::GameObject& copy = world().instantiate(*card);
        copy.setName(name + " Panel");
        copy.transform().setParent(&holder->transform(), true);
        // Set after the parenting, so the card ends at scale 1 under the holder whatever scale it
        // had before.
        copy.transform().setLocalScale({1, 1, 1});
        ++cardsMade_;
        CardPanel* panel = copy.getComponent<CardPanel>();
        // A copy without a CardPanel still stays in the holder and is counted; it just keeps the
        // template's contents.
        if (!panel)
            continue;
        if (eng::Text* t = panel->cannonName.get())
            t->text = name;
        if (eng::Image* image = panel->cannonImage.get()) {
            setPicture(world(), *image, catalogue->ImagePath(i));
            image->setNativeSize();
            image->transform().setLocalScale({1, 1, 1});
        }
        const Cannon* cannon = catalogue->CannonOf(i);
        if (eng::Text* t = panel->cannonPrice.get())
            t->text = cannon ? std::to_string(cannon->cost) : "-";
        eng::Button* button = panel->buyAndUseButton.get();
        if (!button)
            continue;
        // Named after its card, so a script or a test can press one card's button.
        button->gameObject().setName(name + " Button");
        // A name with no card index comes back negative, and the button then keeps the template's
        // label.
        const int k = GameManager::CardIndex(name);
        if (k < 0)
            continue;
        // Index 0 reads "Use" whatever is stored; the others need a non-zero BuyableCheck.
        if (eng::Text* label = firstText(&button->gameObject()))
            label->text = (k == 0 || GameManager::BuyableCheck(k) != 0) ? "Use" : "Buy";
    }
}

void StoreManager::AddScrollAbilities() {
    eng::GameObject* area = scrollArea.get();
    eng::GameObject* holder = world().findByName(kCardHolder);
    if (!area || !holder)
        return;
    auto* scroll = area->getComponent<eng::ScrollView>();
    if (!scroll)
        scroll = &area->addComponent<eng::ScrollView>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = eng::MovementType::Elastic;
    CannonArray* catalogue = Catalogue();
    const size_t count = catalogue ? catalogue->cannonPrefabs.size() : 0;
    if (auto* rt = holder->getComponent<eng::RectTransform>()) {
        // The width grows with the catalogue, not with the cards made: at the default 300 per
        // card, 5 cannons give 1500.
        rt->sizeDelta = {varScrollLength * static_cast<float>(count), 0};
        scroll->content = rt;
    }
    holder->transform().setLocalPosition({varScrollTransformX, varScrollTransformY, varScrollTransformZ});
}

void StoreManager::update() {
    // Once the flag is set the old figure is held, which is what lets the next test notice that
    // the balance fell.
    if (!justBoughtCannon)
        temporaryCoinCount = GameManager::CoinCount();
    // The isInvoking test keeps a running countdown from being started again each frame.
    if (GameManager::CoinCount() < temporaryCoinCount && !isInvoking("DecrementCoins")) {
        // The negated comparison also catches NaN, which fails every ordering test; isfinite is
        // there for infinity.
        if (!(timeBetweenDecrement > 0) || !std::isfinite(timeBetweenDecrement)) {
            // No pace to count at: show the balance rather than freeze the figure.
            temporaryCoinCount = GameManager::CoinCount();
            justBoughtCannon = false;
        } else {
            // The first step now: a repeating call started in a frame runs no sooner than the next.
            DecrementCoins();
            // The first step may already have finished the job: going from 101 to 100 clears the
            // flag, so no repeating call is started.
            if (justBoughtCannon)
                invokeRepeating("DecrementCoins", timeBetweenDecrement, timeBetweenDecrement);
        }
    }
    if (eng::Text* t = coinCountText.get())
        t->text = std::to_string(temporaryCoinCount);
}

void StoreManager::DecrementCoins() {
    // Calls that catch up within one frame stop at the balance, never below it.
    if (temporaryCoinCount > GameManager::CoinCount())
        --temporaryCoinCount;
    // With a figure of 103 and a balance of 100, the third call reaches 100 and ends the count. A
    // balance that rises past the figure midway ends it too, and the next update jumps to the new
    // balance.
    if (GameManager::CoinCount() >= temporaryCoinCount) {
        cancelInvoke();
        justBoughtCannon = false;
    }
}

void StoreManager::EquippedCannon(const std::string& cannonName, const std::string& cannonImage) {
    if (eng::Text* t = firstText(equippedCannonPanel.get()))
        t->text = cannonName;
    eng::GameObject* picture = nullptr;
    // The first active match decides, so the name has to stay unique among active objects for the
    // picture to be found.
    for (eng::GameObject* o : world().sceneObjects())
        if (o->name() == kEquippedImage && o->activeInHierarchy()) {
            picture = o;
            break;
        }
    if (!picture)
        return;
    eng::Transform* parent = picture->transform().parent();
    if (!parent || parent->gameObject().name() != kEquippedPanel)
        return;
    if (auto* image = picture->getComponent<eng::Image>())
        setPicture(world(), *image, cannonImage);
}

// Acts on the registered instance's panel, not on this object's own.
void StoreManager::CloseNECPanel() {
    StoreManager* store = instance.get();
    if (store && store->notEnoughCoinsPanel)
        store->notEnoughCoinsPanel->setActive(false);
}

void StoreManager::reflect(eng::Fields& f) {
    ENG_FIELD(f, cardPanelPrefabs);
    ENG_FIELD(f, coinCountText);
    ENG_FIELD(f, notEnoughCoinsPanel);
    ENG_FIELD(f, justBoughtCannon);
    ENG_FIELD(f, decrementTimeConstant);
    ENG_FIELD(f, timeBetweenDecrement);
    ENG_FIELD(f, scrollArea);
    ENG_FIELD(f, equippedCannonPanel);
    ENG_FIELD(f, varScrollLength);
    ENG_FIELD(f, varScrollTransformX);
    ENG_FIELD(f, varScrollTransformY);
    ENG_FIELD(f, varScrollTransformZ);
    f.op("CloseNECPanel", [this] { CloseNECPanel(); });
    // The same string is passed to isInvoking and invokeRepeating in update, so rename them
    // together.
    f.op("DecrementCoins", [this] { DecrementCoins(); });
}
