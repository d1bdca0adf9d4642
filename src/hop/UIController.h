#pragma once

#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class Button;
class GameObject;
class Text;
} // namespace eng

/// A free-gift panel a scene carries on its own: the gem count, the gift button while a gift is
/// ready or else a count-down (hours always two digits) on a second button, the prize of gems with
/// its present and explosion, the wrong-clock message, and a short pulse for a touched control.
/// The prize is stored the moment the collection is accepted; the present, explosion and prize
/// panel only show it.
class UIController final : public eng::Behaviour {
public:
    ENG_COMPONENT(UIController)

    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    eng::Handle<eng::Text> numberOfGoldCubesText;
    eng::Handle<eng::Button> freeGiftButton;
    /// Its first text (the object's own or a child's) shows the count-down or the message.
    eng::Handle<eng::Button> remainingTimeUIText;
    eng::TemplateRef presentCube;
    eng::TemplateRef presentExplosion;
    eng::Handle<eng::GameObject> prizeMenu;
    eng::Handle<eng::Text> newGemsText;

    static constexpr const char* kWrongDateMessage = "Adjust the date and the time to the actual date and time.";
    static constexpr const char* kCountdownCall = "updateTimeRemainingUIText";

    void start() override;

    void updateNumberOfGoldCubesUIText();
    void updateStatusOfButtons();
    void updateTimeRemainingUIText();

    void onFreeGiftButtonClicked();
    void onPrizeDoneButtonClicked();
    eng::Routine animateTouchedButton();
    eng::Routine animateWrongDateAndTimeEntered();
    /// Shows a prize already stored: present, then explosion, prize panel and the new count.
    eng::Routine onPrizeGranted(int numberOfGems);

    /// The count-down's text widget, if the button has one.
    eng::Text* remainingText() const;

    void reflect(eng::Fields& f) override;
};
