/*
 * Builds a store screen in code and checks buying, using and equipping cannons, the coin figure
 * that counts down after a purchase, the placing of the chosen cannon in a run, and the content
 * check. A test usually stores its starting state, calls build(), which makes the catalogue and
 * the screen and runs a frame, and then presses cards. A press reads and changes the shared
 * progress properties, while the store component updates the labels, the panels and the figure.
 * The properties live outside the world's objects, so they can be set before the screen exists.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "progress/BuyAndUseCard.h"
#include "progress/Cannon.h"
#include "progress/CannonArray.h"
#include "progress/CardPanel.h"
#include "progress/GameManager.h"
#include "progress/GameplayManager.h"
#include "progress/ProgressComponents.h"
#include "progress/StoreManager.h"

using progress_test::ProgressTest;

namespace {

// A store screen as the store scene lays it out, with a catalogue of `count` cannons named
// "Buyable_i" costing 10·i + 30 (or `names`, when given).
struct StoreTest : ProgressTest {
    // These point into objects owned by the world and are null until build() has run.
    CannonArray* catalogue = nullptr;
    StoreManager* store = nullptr;
    eng::GameObject* holder = nullptr;
    eng::GameObject* necPanel = nullptr;
    eng::Text* equippedName = nullptr;
    eng::Image* equippedImage = nullptr;
    eng::Text* coinText = nullptr;

    eng::GameObject& child(eng::GameObject& parent, const std::string& name, bool templ) {
        auto& o = templ ? world.createTemplateObject(name) : world.createObject(name);
        o.transform().setParent(&parent.transform(), false);
        return o;
    }

    // The unusual position lets a test tell that a placed cannon kept its template's place.
    // Without the cannon component the template has no price.
    eng::TemplateRef cannonTemplate(const std::string& name, int cost, bool withCannon = true) {
        auto& t = world.createTemplateObject(name);
        t.transform().setLocalPosition({1, 2, 3});
        if (withCannon)
            t.addComponent<Cannon>().cost = cost;
        return {"Cannons/" + name, &t};
    }

    // The panel's references point at children of this template, so each card made from it must
    // end up with references to its own children. The label text "as made" marks a label that the
    // store has left untouched.
    eng::TemplateRef cardTemplate() {
        auto& root = world.createTemplateObject("Card");
        root.addComponent<eng::RectTransform>();
        auto& panel = root.addComponent<CardPanel>();
        panel.cannonName = &child(root, "Name", true).addComponent<eng::Text>();
        panel.cannonPrice = &child(root, "Price", true).addComponent<eng::Text>();
        panel.cannonImage = &child(root, "Card Image", true).addComponent<eng::Image>();
        auto& button = child(root, "Buy Button", true);
        panel.buyAndUseButton = &button.addComponent<eng::Button>();
        button.addComponent<BuyAndUseCard>();
        child(button, "Label", true).addComponent<eng::Text>().text = "as made";
        return {"Store/Card", &root};
    }

    // Names beyond the given list become "Buyable_i", and a negative picture count means one for
    // each cannon. The catalogue is filled and the store's fields are set before the frame at the
    // end, because the store builds its cards when it starts up in that frame.
    void build(int count, std::vector<std::string> names = {}, int pictures = -1) {
        auto& progress = world.createObject("Progress");
        // The store looks for the catalogue on the object that carries the game manager, so both
        // go on this one.
        progress.addComponent<GameManager>();
        catalogue = &progress.addComponent<CannonArray>();
        for (int i = 0; i < count; ++i) {
            std::string name = i < static_cast<int>(names.size()) ? names[i] : "Buyable_" + std::to_string(i);
            // Prices follow from the index: card 2 costs 50, card 12 costs 150 and card 17 costs
            // 200.
            catalogue->cannonPrefabs.push_back(cannonTemplate(name, 10 * i + 30));
            if (pictures < 0 || i < pictures)
                catalogue->cannonImages.push_back({eng::AssetKind::Picture, "pictures/cannon_" + std::to_string(i) + ".png"});
        }
        auto& canvas = world.createObject("Canvas");
        auto& area = child(canvas, "Scroll Area", false);
        area.addComponent<eng::RectTransform>();
        holder = &child(area, "Card Holder", false);
        holder->addComponent<eng::RectTransform>();
        auto& equipped = child(canvas, "Equiped Panel", false);
        equippedName = &child(equipped, "Equipped Name", false).addComponent<eng::Text>();
        equippedName->text = "placeholder";
        equippedImage = &child(equipped, "cannonImage", false).addComponent<eng::Image>();
        necPanel = &child(canvas, "Not Enough Coins", false);
        // Hidden at first, so a test can tell when a refused purchase shows it.
        necPanel->setActive(false);
        coinText = &child(canvas, "Coins", false).addComponent<eng::Text>();
        store = &world.createObject("Store").addComponent<StoreManager>();
        store->cardPanelPrefabs = cardTemplate();
        store->coinCountText = coinText;
        store->notEnoughCoinsPanel = necPanel;
        store->scrollArea = &area;
        store->equippedCannonPanel = &equipped;
        world.frame();
    }

    // Cards are the holder's children in catalogue order. An index outside them gives null, so
    // label() and press() must be given a card that exists.
    eng::GameObject* card(int i) const {
        if (i < 0 || static_cast<size_t>(i) >= holder->transform().children().size())
            return nullptr;
        return &holder->transform().children()[static_cast<size_t>(i)]->gameObject();
    }
    std::string label(int i) const {
        return card(i)->getComponent<CardPanel>()->buyAndUseButton->gameObject().getComponentInChildren<eng::Text>()->text;
    }
    // The answer tells whether the button took the click, not whether anything was bought.
    bool press(int i) const { return card(i)->getComponent<CardPanel>()->buyAndUseButton->click(); }
};

} // namespace

TEST_F(StoreTest, TenTemplatesGiveTenCardsInAHolderThreeThousandWide) {
    build(10);
    ASSERT_EQ(holder->transform().children().size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "Buyable_" + std::to_string(i);
        // A card and its button are renamed after the cannon. The button's name matters to the
        // code behind it, which has to tell which cannon was pressed.
        EXPECT_EQ(card(i)->name(), name + " Panel");
        const CardPanel* p = card(i)->getComponent<CardPanel>();
        EXPECT_EQ(p->cannonName->text, name);
        EXPECT_EQ(p->cannonPrice->text, std::to_string(10 * i + 30));
        EXPECT_EQ(p->cannonImage->spriteFile.path, "pictures/cannon_" + std::to_string(i) + ".png");
        EXPECT_EQ(p->buyAndUseButton->gameObject().name(), name + " Button");
    }
    auto* rt = holder->getComponent<eng::RectTransform>();
    EXPECT_EQ(rt->sizeDelta, eng::Vec2(3000, 0));
    EXPECT_EQ(holder->transform().localPosition(), eng::Vec3(553, 0, 0));
    // build() gives the area no scroll view, so the one found here was added and set up by the
    // store.
    auto* scroll = store->scrollArea->getComponent<eng::ScrollView>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_FALSE(scroll->vertical);
    EXPECT_EQ(scroll->movementType, eng::MovementType::Elastic);
    EXPECT_EQ(scroll->content.get(), rt);
    EXPECT_EQ(StoreManager::instance.get(), store);
}

TEST_F(StoreTest, AFreshInstallReadsUseOnCardZeroAndBuyOnTheRest) {
    // Covers the whole range of names that count as cards, 0 to 63.
    build(64);
    ASSERT_EQ(holder->transform().children().size(), 64u);
    EXPECT_EQ(label(0), "Use");
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(label(i), "Buy") << i;
    // Nothing equipped yet: cannon 0 is.
    EXPECT_EQ(equippedName->text, "Buyable_0");
}

TEST_F(StoreTest, LaterVisitsReadTheFlagsAndShowTheStoredCannon) {
    // All of this is stored before build(), because the flags and the equipped index are read
    // while the cards are being made.
    GameManager::CoinCount(0);
    tw.store().setInt("HasPlayedBefore", 0);
    GameManager::Buyable_0_Check(0); // card 0 is "Use" whatever its flag holds
    GameManager::Buyable_5_Check(1);
    GameManager::CANNON_INDEX_CHECK(5);
    build(8);
    EXPECT_EQ(label(0), "Use");
    EXPECT_EQ(label(5), "Use");
    EXPECT_EQ(label(4), "Buy");
    EXPECT_EQ(equippedName->text, "Buyable_5");
    EXPECT_EQ(equippedImage->spriteFile.path, "pictures/cannon_5.png");
}

TEST_F(StoreTest, CardsAreMadeWhereTheCatalogueFallsShort) {
    // Names that are not a card's keep the template's label; fewer pictures leave images empty.
    build(5, {"Buyable_0", "Buyable_07", "Buyable_64", "Buyable_3 ", "Buyable_20"}, 2);
    ASSERT_EQ(holder->transform().children().size(), 5u);
    EXPECT_EQ(label(0), "Use");
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(label(i), "as made") << i;
    EXPECT_EQ(label(4), "Buy"); // a card's name, but past this catalogue: pressing it does nothing
    EXPECT_EQ(card(1)->getComponent<CardPanel>()->cannonImage->spriteFile.path, "pictures/cannon_1.png");
    // There are pictures for places 0 and 1 only, so the card at place 2 is still made, just
    // without one.
    EXPECT_EQ(card(2)->getComponent<CardPanel>()->cannonImage->spriteFile.path, "");
    EXPECT_EQ(card(2)->getComponent<CardPanel>()->cannonImage->sprite(), nullptr);
    // Pressing them changes nothing and raises nothing.
    GameManager::CoinCount(1000);
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(press(i));
    EXPECT_EQ(GameManager::CoinCount(), 1000);
    EXPECT_EQ(GameManager::Buyable_20_Check(), 0);
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK(), 0);
    EXPECT_FALSE(necPanel->activeSelf());
}

TEST_F(StoreTest, WithoutAHolderOrACatalogueNoCardsAreMade) {
    // This world has no game manager object and so no catalogue; the store logs that and makes no
    // cards.
    world.createObject("Store").addComponent<StoreManager>();
    world.frame();
    EXPECT_TRUE(world.log().contains("StoreManager: no cannon catalogue on the GameManager's object; no cards"));

    eng::test::TestWorld other;
    // The properties are static and bound to one store at a time, so they are moved over to the
    // second world's store before its objects are made.
    GameManager::UseStore(&other.store());
    // One empty entry is enough for the catalogue to exist, which leaves the holder as the only
    // thing missing.
    other->createObject("Progress").addComponent<CannonArray>().cannonPrefabs.push_back({});
    other->findByName("Progress")->addComponent<GameManager>();
    other->createObject("Store").addComponent<StoreManager>();
    other.frames(1);
    EXPECT_TRUE(other->log().contains("StoreManager: no \"Card Holder\"; no cards"));
}

TEST_F(StoreTest, BuyingUsingAndShortBalancesOnCardTwelve) {
    // The first group is the state before the press; the rest is what must be true after it.
    struct Case {
        const char* what;
        int balance;
        bool owned;
        int card;
        // after the press
        int balanceAfter;
        int index;
        const char* label;
        bool panel;
        const char* equipped;
    };
    // Card 12 costs 10 times 12 plus 30, so 150 is just enough and leaves 0. With 149 nothing
    // changes hands: the balance stays, cannon 3 stays equipped and the panel opens.
    const Case cases[] = {
        {"150 buys card 12 at 150", 150, false, 12, 0, 12, "Use", false, "Buyable_12"},
        {"149 is short", 149, false, 12, 149, 3, "Buy", true, "Buyable_3"},
        {"an owned card costs nothing", 500, true, 12, 500, 12, "Use", false, "Buyable_12"},
        {"card 0 is free", 0, false, 0, 0, 0, "Use", false, "Buyable_0"},
    };
    build(13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one screen, so the balance, flag, index, label, equipped cannon and
        // panel are all put back by hand before each press.
        GameManager::CoinCount(c.balance);
        GameManager::BuyableCheck(12, c.owned ? 1 : 0);
        GameManager::CANNON_INDEX_CHECK(3);
        auto* labelText = card(c.card)->getComponent<CardPanel>()->buyAndUseButton->gameObject().getComponentInChildren<eng::Text>();
        labelText->text = c.owned || c.card == 0 ? "Use" : "Buy";
        store->EquippedCannon("Buyable_3", "pictures/cannon_3.png");
        necPanel->setActive(false);
        store->justBoughtCannon = false;
        // Lets the figure take up the new balance, so that a count-down starts from the right
        // number.
        world.frame();

        EXPECT_TRUE(press(c.card));
        EXPECT_EQ(GameManager::CoinCount(), c.balanceAfter);
        EXPECT_EQ(GameManager::CANNON_INDEX_CHECK(), c.index);
        EXPECT_EQ(labelText->text, c.label);
        EXPECT_EQ(necPanel->activeSelf(), c.panel);
        EXPECT_EQ(equippedName->text, c.equipped);
        if (c.card == 12) {
            EXPECT_EQ(GameManager::Buyable_12_Check(), c.owned || c.balance >= 150 ? 1 : 0);
        }
        // Only a purchase that costs something starts a count-down; using an owned cannon or the
        // free first one does not.
        EXPECT_EQ(store->justBoughtCannon, !c.owned && c.card == 12 && c.balance >= 150);
        if (c.panel) {
            StoreManager::instance->CloseNECPanel();
            EXPECT_FALSE(necPanel->activeSelf());
        }
        // The count-down takes one second, so this brings the screen to rest before the next case.
        tw.simulate(1.2); // any count-down ends
    }
}

TEST_F(StoreTest, APurchaseCountsTheFigureDownOverOneSecondToTheBalance) {
    build(18); // card 17 costs 200
    GameManager::CoinCount(500);
    world.frame();
    ASSERT_EQ(store->TemporaryCoinCount(), 500);
    EXPECT_TRUE(press(17));
    EXPECT_EQ(GameManager::CoinCount(), 300);
    // One second shared out over the price: 200 coins give a step each 1/200 s.
    EXPECT_FLOAT_EQ(store->timeBetweenDecrement, 1.0f / 200);
    world.frame();
    // The first step at once, then 1/200 s apart: about 200/60 a frame.
    EXPECT_EQ(store->TemporaryCoinCount(), 499);
    EXPECT_EQ(coinText->text, "499");
    std::vector<int> shown;
    // Seventy frames of 1/60 s are about 1.17 s, enough for the whole count and a few idle frames
    // after it.
    for (int f = 0; f < 70; ++f) {
        world.frame();
        shown.push_back(store->TemporaryCoinCount());
    }
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_LE(shown[i], shown[i - 1]);
        EXPECT_GE(shown[i - 1] - shown[i], 0);
        // Steps come at about 3.3 a frame, so a frame takes 3 or 4, and fewer once the balance is
        // near.
        EXPECT_LE(shown[i - 1] - shown[i], 4);
    }
    // This is 56 frames after the first step, about 0.93 s: some 187 coins further down, near 313.
    EXPECT_GT(shown[55], 300); // still counting before the second is up
    EXPECT_EQ(shown.back(), 300); // stops exactly at the balance
    EXPECT_FALSE(store->justBoughtCannon);
    // The repeating call must be cancelled at the end, or it would go on taking coins off the
    // figure.
    EXPECT_FALSE(store->isInvoking());
    GameManager::CoinCount(320); // idle again: the figure follows the balance
    world.frame();
    EXPECT_EQ(coinText->text, "320");
}

TEST_F(StoreTest, ASecondPurchaseDuringACountDownGoesOnToTheNewBalance) {
    build(18);
    GameManager::CoinCount(500);
    world.frame();
    press(17); // 200: to 300 at 1/200 s
    // A quarter of a second at 200 steps a second brings the figure to about 450, well inside the
    // count.
    tw.simulate(0.25);
    int during = store->TemporaryCoinCount();
    EXPECT_LT(during, 500);
    EXPECT_GT(during, 300);
    press(2); // 50: to 250; the running call keeps its interval
    EXPECT_FLOAT_EQ(store->timeBetweenDecrement, 1.0f / 50);
    tw.simulate(0.4);
    // At the old pace 0.4 s is about 80 steps, so 60 leaves room for the rounding of frames.
    EXPECT_LT(store->TemporaryCoinCount(), during - 60); // 1/50 s steps would have moved 20
    // About 120 coins are left from there, which takes some 0.6 s.
    tw.simulate(1);
    EXPECT_EQ(store->TemporaryCoinCount(), 250);
    EXPECT_FALSE(store->isInvoking());
}

TEST_F(StoreTest, FreeNegativeAndUnpricedCannonsNeverBreakTheFigure) {
    build(4);
    // The prices change after the cards were made and the presses still follow them, so the price
    // is looked up in the catalogue at the press and not taken from the card.
    catalogue->CannonOf(1)->cost = 0;
    catalogue->CannonOf(2)->cost = -40;
    eng::GameObject* bare = catalogue->Prefab(3);
    world.destroy(bare->getComponent<Cannon>());
    // The component is gone for good only once this frame has run.
    world.frame();
    GameManager::CoinCount(100);
    world.frame();

    press(1); // free: owned, nothing to count down
    EXPECT_EQ(GameManager::Buyable_1_Check(), 1);
    EXPECT_EQ(GameManager::CoinCount(), 100);
    // A count-down for a price of 0 would need one second divided by zero as its interval, so none
    // may start.
    EXPECT_FALSE(store->justBoughtCannon);
    world.frame();
    EXPECT_EQ(coinText->text, "100");

    // Taking -40 from the balance would raise it from 100 to 140.
    press(2); // a negative price is not for sale: no refund
    press(3); // nor is a cannon without a price
    EXPECT_EQ(GameManager::Buyable_2_Check(), 0);
    EXPECT_EQ(GameManager::Buyable_3_Check(), 0);
    EXPECT_EQ(GameManager::CoinCount(), 100);
    EXPECT_EQ(GameManager::CANNON_INDEX_CHECK(), 1);
    // The panel speaks of missing coins, which is not the reason here, so it stays hidden.
    EXPECT_FALSE(necPanel->activeSelf());
}

TEST_F(StoreTest, TheEquippedPictureIsTheOneUnderTheEquippedPanelOnly) {
    build(3);
    // A second "cannonImage" elsewhere, found first, is not the panel's: nothing more changes.
    auto& stray = world.createObject("cannonImage");
    auto& strayImage = stray.addComponent<eng::Image>();
    // With the panel's own picture gone, a search by name over the whole world would find the
    // stray one instead.
    world.destroy(&equippedImage->gameObject());
    world.frame();
    store->EquippedCannon("Buyable_2", "pictures/cannon_2.png");
    // The name still changes: a missing picture does not stop the rest of the update.
    EXPECT_EQ(equippedName->text, "Buyable_2");
    EXPECT_EQ(strayImage.spriteFile.path, "");
}

TEST_F(StoreTest, TheRunPlacesTheStoredCannonAndNoneOutsideTheCatalogue) {
    struct Case {
        int index;
        bool placed;
    };
    // The catalogue built below has places 0 to 7, so 9 lies past its end and -1 before its start.
    for (Case c : {Case{5, true}, Case{0, true}, Case{9, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.index);
        GameManager::CANNON_INDEX_CHECK(c.index);
        auto& holderObject = world.createObject("Run Catalogue");
        auto& runCatalogue = holderObject.addComponent<CannonArray>();
        for (int i = 0; i < 8; ++i)
            runCatalogue.cannonPrefabs.push_back(cannonTemplate("Buyable_" + std::to_string(i), 0));
        // The cannon is placed while the component is being added, with no frame in between, so
        // the catalogue has to be filled before this line.
        auto& gm = world.createObject("Gameplay").addComponent<GameplayManager>();
        if (c.placed) {
            ASSERT_TRUE(gm.placed);
            EXPECT_EQ(gm.placed->name(), "Buyable_" + std::to_string(c.index));
            EXPECT_EQ(gm.placed->transform().position(), eng::Vec3(1, 2, 3));
            EXPECT_EQ(gm.placed->transform().parent(), nullptr);
            // What was placed is a live copy; the template itself stays out of the scene.
            EXPECT_TRUE(eng::World::live(*gm.placed));
        } else {
            EXPECT_FALSE(gm.placed);
            // An index that fits no cannon is not reset to 0, so the stored choice survives the
            // run.
            EXPECT_EQ(GameManager::CANNON_INDEX_CHECK(), c.index); // left alone
        }
        // Each case makes its own catalogue and manager under the same names, so the old ones have
        // to go before the next case looks for them. They are still there until the frame below,
        // which is why the manager can be read once more.
        world.destroy(&holderObject);
        world.destroy(&gm.gameObject());
        if (gm.placed)
            world.destroy(gm.placed.get());
        world.frame();
    }
}

TEST_F(StoreTest, ValidationRefusesANegativePriceAndASecondEquippedPicture) {
    eng::TemplateRef cheap = cannonTemplate("Buyable_1", -5);
    eng::TemplateRef fine = cannonTemplate("Buyable_2", 50);
    auto& storeObject = world.createTemplateObject("Store");
    storeObject.addComponent<StoreManager>();
    auto& first = world.createTemplateObject("cannonImage");
    auto& second = world.createTemplateObject("cannonImage");
    // The content is put together by hand, so the check runs without files. Only the first picture
    // object is listed in the scene, which is allowed; the second is added later.
    eng::LoadedContent content{world, {{"CannonStore", "scenes/CannonStore.json", {&storeObject, &first}}},
                               {{"Cannons/Buyable_1", cheap.root.get()}, {"Cannons/Buyable_2", fine.root.get()}}};
    eng::Problems problems;
    progressContentCheck()(content, problems);
    // Just the one problem: the cannon at 50 passes, and a single picture object is fine.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text(), "Resources/Cannons/Buyable_1.json: /: a cannon's cost must not be negative (-5)");

    content.scenes[0].objects.push_back(&second);
    // Emptied first, so the count below belongs to the second check alone.
    problems.clear();
    progressContentCheck()(content, problems);
    // The negative price is still there and is reported first; the doubled name comes after it.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[1].text(), "scenes/CannonStore.json: /: 2 objects are named \"cannonImage\"; the equipped "
                                  "panel's picture is found by that name, so only one may be");
}
