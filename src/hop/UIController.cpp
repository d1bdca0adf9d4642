/*
 * Runs a free-gift panel that shows either a gift button or the time left until the next gift. A
 * repeating call refreshes the countdown and swaps the two once the gift is ready. Pressing the
 * gift button stops that call, and then either a routine presents the prize or another shows a
 * message about a wrong date. After a prize the countdown starts again only when the player closes
 * the prize menu, so the buttons stay still during the presentation.
 */
#include "hop/UIController.h"

#include "hop/CountdownText.h"
#include "hop/FreeGiftController.h"
#include "hop/StoredCounter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/StoredKeys.h"

namespace {

// Accepts null, so callers can pass a handle's result straight in.
void show(eng::Component* c, bool on) {
    if (c)
        c->gameObject().setActive(on);
}

// Shared by the present and its explosion, so one replaces the other on the same spot.
constexpr eng::Vec3 kPrizePlace{0, 0, 15};

} // namespace

void UIController::start() {
    // Comes first because the button states and the countdown below both ask FreeGiftController.
    FreeGiftController::initialization(hours, minutes, seconds);
    updateNumberOfGoldCubesUIText();
    updateStatusOfButtons();
    invokeRepeating(kCountdownCall, 0, 1);
}

// Searches with true because the text is also needed while its button is hidden: the gift press
// hides the button and then clears its text.
eng::Text* UIController::remainingText() const {
    eng::Button* b = remainingTimeUIText.get();
    return b ? b->gameObject().getComponentInChildren<eng::Text>(true) : nullptr;
}

void UIController::updateNumberOfGoldCubesUIText() {
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    if (eng::Text* text = numberOfGoldCubesText.get())
        text->text = std::to_string(store ? store->getInt(StoredKeys::NumberOfPickUps, 0) : 0);
}

// Shows exactly one of the two, so the gift button and the countdown are never both left on by
// this call.
void UIController::updateStatusOfButtons() {
    const bool ready = FreeGiftController::checkFreeGiftsStatus();
    show(freeGiftButton.get(), ready);
    show(remainingTimeUIText.get(), !ready);
}

void UIController::updateTimeRemainingUIText() {
    if (FreeGiftController::checkFreeGiftsStatus()) {
        updateStatusOfButtons();
        return;
    }
    if (eng::Text* text = remainingText())
        text->text = CountdownText::panel(FreeGiftController::remainigTimeForFreeGift());
}

void UIController::onFreeGiftButtonClicked() {
    // Stopped before anything else: a tick during the presentation or the message would overwrite
    // the text or bring a button back.
    cancelInvoke(kCountdownCall);
    if (!FreeGiftController::handleFreeGiftCollected()) {
        startRoutine(animateWrongDateAndTimeEntered());
        return;
    }
    show(freeGiftButton.get(), false);
    show(remainingTimeUIText.get(), false);
    if (eng::Text* text = remainingText())
        text->text.clear();
    // The draw is multiplied by ten, so gifts are round numbers: a draw of 3 gives 30 gems.
    const int gems = 10 * world().random().range(3, 11);
    // Stored with the collection it belongs to: leaving the scene during the presentation must
    // not lose a gift the timer has already counted.
    if (eng::KeyValueStore* store = world().find<eng::KeyValueStore>())
        StoredCounter::add(*store, StoredKeys::NumberOfPickUps, gems);
    startRoutine(onPrizeGranted(gems));
}

// Borrows the countdown's text for the message, then clears it and brings the gift button back so
// the player can try again.
eng::Routine UIController::animateWrongDateAndTimeEntered() {
    show(freeGiftButton.get(), false);
    show(remainingTimeUIText.get(), true);
    if (eng::Text* text = remainingText())
        text->text = kWrongDateMessage;
    co_await eng::WaitForSeconds{10};
    show(freeGiftButton.get(), true);
    show(remainingTimeUIText.get(), false);
    if (eng::Text* text = remainingText())
        text->text.clear();
}

// The objects are kept as handles and looked up again after each wait, since they may be gone by
// then. A missing template only leaves out its effect; the menu and the new count still appear.
eng::Routine UIController::onPrizeGranted(int numberOfGems) {
    eng::Handle<eng::GameObject> present;
    if (const eng::GameObject* t = presentCube.root.get())
        present = &world().instantiate(*t, kPrizePlace, t->transform().rotation());
    co_await eng::WaitForSeconds{2};
    if (eng::GameObject* p = present.get())
        world().destroy(p);
    eng::Handle<eng::GameObject> explosion;
    if (const eng::GameObject* t = presentExplosion.root.get())
        explosion = &world().instantiate(*t, kPrizePlace, t->transform().rotation());
    if (eng::GameObject* menu = prizeMenu.get())
        menu->setActive(true);
    if (eng::Text* text = newGemsText.get())
        text->text = "+" + std::to_string(numberOfGems);
    // The gems were stored at the press, but the total shown changes only here, together with the
    // menu that announces them.
    updateNumberOfGoldCubesUIText();
    // Counted in real seconds, unlike the wait before it, so it does not follow game time.
    co_await eng::WaitForRealSeconds{1};
    if (eng::GameObject* e = explosion.get())
        world().destroy(e);
}

// The button states are set at once from the gift timer, then the countdown stopped by the gift
// press is started again.
void UIController::onPrizeDoneButtonClicked() {
    updateStatusOfButtons();
    invokeRepeating(kCountdownCall, 0, 1);
    if (eng::GameObject* menu = prizeMenu.get())
        menu->setActive(false);
}

eng::Routine UIController::animateTouchedButton() {
    // A touch that gave no control the focus (a key, a script) has nothing to pulse.
    eng::GameObject* touched = world().system<eng::UiSystem>().focusedObject();
    if (!touched)
        co_return;
    eng::Handle<eng::GameObject> target = touched;
    // Five steps of 0.025 s make a pulse of about an eighth of a second that ends at scale 1. The
    // target is checked at each step because the press itself may have removed it.
    for (float s : {1.1f, 1.2f, 1.2f, 1.1f, 1.0f}) {
        eng::GameObject* o = target.get();
        if (!o)
            co_return;
        o->transform().setLocalScale({s, s, 0});
        co_await eng::WaitForSeconds{0.025};
    }
}

void UIController::reflect(eng::Fields& f) {
    ENG_FIELD(f, hours);
    ENG_FIELD(f, minutes);
    ENG_FIELD(f, seconds);
    ENG_FIELD(f, numberOfGoldCubesText);
    ENG_FIELD(f, freeGiftButton);
    ENG_FIELD(f, remainingTimeUIText);
    ENG_FIELD(f, presentCube);
    ENG_FIELD(f, presentExplosion);
    ENG_FIELD(f, prizeMenu);
    ENG_FIELD(f, newGemsText);
    // Registered under the same constant that invokeRepeating and cancelInvoke use, so the three
    // must stay in step.
    f.op(kCountdownCall, [this] { updateTimeRemainingUIText(); });
    f.op("onFreeGiftButtonClicked", [this] { onFreeGiftButtonClicked(); });
    f.op("onPrizeDoneButtonClicked", [this] { onPrizeDoneButtonClicked(); });
    f.op("animateTouchedButton", [this] { startRoutine(animateTouchedButton()); });
}
