/*
 * Parses click requests and plays them back against the live buttons. The front of the queue alone
 * is examined each frame, so a request that is not yet due or has no match holds back those behind
 * it, and nothing times out.
 */
#include "platform/ui/ScriptedClicks.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/scene/World.h"
#include "platform/ui/Button.h"

namespace eng {

std::optional<ScriptedClick> ScriptedClick::parse(std::string_view text, std::string& error) {
    ScriptedClick click;
    // The last '@' splits, so "a@b@2" means the name "a@b" at 2 s. Without one, substr takes the
    // whole text and the time stays unset.
    const auto at = text.rfind('@');
    click.name = std::string(text.substr(0, at));
    if (click.name.empty()) {
        error = "a click needs a button or operation name: \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    if (at != std::string_view::npos) {
        const std::string_view number = text.substr(at + 1);
        double seconds = -1;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
        // Checking end rejects trailing text such as "2s", and isfinite rejects "inf" and "nan",
        // which from_chars accepts.
        if (number.empty() || ec != std::errc() || end != number.data() + number.size() || !std::isfinite(seconds) ||
            seconds < 0) {
            error = "the time of a click must be a number of seconds >= 0: \"" + std::string(text) + "\"";
            return std::nullopt;
        }
        click.at = seconds;
    }
    return click;
}

Button* ScriptedClicks::findButton(World& world, std::string_view name) {
    for (Button* b : world.findObjectsOfType<Button>()) {
        // A disabled button is passed over even when its name matches, so a later match can be
        // returned.
        if (!b->isInteractable())
            continue;
        if (b->gameObject().name() == name)
            return b;
        for (const OperationCall& call : b->onClick)
            if (call.operation == name)
                return b;
    }
    return nullptr;
}

void ScriptedClicks::onInput(World& world) {
    if (queue_.empty())
        return;
    const ScriptedClick& next = queue_.front();
    const double now = world.time().timeAsDouble();
    // The tiny tolerance keeps rounding in the clock from delaying a click by a frame.
    if (next.at && now < *next.at - 1e-9)
        return;
    Button* button = findButton(world, next.name);
    if (!button)
        return;
    // Both names are copied: next refers to the queue entry about to be popped.
    const std::string name = next.name;
    const std::string object = button->gameObject().name();
    queue_.pop_front();
    ++pressed_;
    char when[32];
    std::snprintf(when, sizeof when, "%.3f", now);
    world.log().line("Click " + name + ": " + object + " at " + when + " s");
    // Comes last, so handlers that inspect the queue or the count already see this press as done.
    button->click();
}

} // namespace eng
