/*
 * Shows the player's fuel each frame as a slider position and a whole number, both derived afresh
 * from the player, and leaves them as they are when there is none.
 */
#include "run/FuelGauge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "run/PlayerController.h"

// Rounds up so that 0 appears only when the tank is empty: 0.2 shows as 1, and negative fuel as 0.
int FuelGauge::shownFuel(float fuel) { return fuel > 0 ? static_cast<int>(std::ceil(fuel)) : 0; }

void FuelGauge::update() {
    const PlayerController* ball = player.get();
    if (!ball)
        return;
    // A tank with no capacity reads as empty instead of dividing by zero.
    const float fraction = ball->maxFuel > 0 ? std::clamp(ball->currentFuel / ball->maxFuel, 0.0f, 1.0f) : 0.0f;
    if (eng::Slider* s = bar.get())
        s->setValue(s->minValue + fraction * (s->maxValue - s->minValue));
    // The text changes only when the number does: no string built in a steady frame.
    const int fuel = shownFuel(ball->currentFuel);
    if (eng::Text* t = label.get(); t && fuel != shown_) {
        t->text = "FUEL " + std::to_string(fuel);
        shown_ = fuel;
    }
}

void FuelGauge::reflect(eng::Fields& f) {
    ENG_FIELD(f, player);
    ENG_FIELD(f, bar);
    ENG_FIELD(f, label);
}
