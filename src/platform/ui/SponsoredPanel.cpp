/*
 * Shows a modal card with a count-down and reports Finished through a callback when the time is
 * up. show() stores the callback and the end time and builds the objects; onInput() then refreshes
 * the text and the bar on each call until the end time, when it closes the panel. A non-empty
 * done_ is what marks the panel as showing, so it must be set and cleared in step with the
 * objects.
 */
#include "platform/ui/SponsoredPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng {

namespace {

// A line of the card, centred at height y.
Text& label(World& w, GameObject& parent, const char* name, std::string text, float y, float size, Rgba colour,
            bool bold) {
    return ModalLayer::label(w, parent, name, std::move(text), {0.5f, 0.5f}, {0, y}, {1000, size * 1.6f}, size,
                             colour, bold);
}

} // namespace

SponsoredPanel::~SponsoredPanel() = default;

void SponsoredPanel::show(std::string_view placement, double seconds, RewardedVideo::Done done) {
    if (showing()) {
        // One panel at a time; the service asks only when it is free, so this is a caller's slip.
        if (done)
            done(VideoResult::Failed);
        return;
    }
    // An empty callback becomes one that does nothing, since showing() tests done_ and would
    // otherwise report no panel.
    done_ = done ? std::move(done) : [](VideoResult) {};
    startedAt_ = world_.time().realTimeAsDouble();
    // A negative duration counts as zero.
    endsAt_ = startedAt_ + std::max(0.0, seconds);
    // No count of seconds is negative, so the first onInput() that still finds time left calls
    // onSecond.
    shownSecond_ = -1;

    // Over every scene canvas.
    GameObject& root = ModalLayer::open(world_, "Sponsored Panel", 32000, {0.03f, 0.03f, 0.06f, 0.92f});
    root_ = &root;

    GameObject& card = world_.createObject("Sponsor");
    // Narrower than an upright phone's 720 units.
    ModalLayer::place(card, root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {680, 420});
    card.addComponent<Image>().color = {0.12f, 0.45f, 0.7f, 1};
    label(world_, card, "Heading", "SPONSORED", 140, 30, {1, 0.85f, 0.3f, 1}, true);
    label(world_, card, "Message", "A message from our sponsor", 40, 38, Rgba::white(), true);
    (void)placement;
    label(world_, card, "Hint", "Your reward follows when the count-down ends", -20, 22, {1, 1, 1, 0.75f}, false);
    // Needs done_ and endsAt_ set above; without them the text would start at 0 s.
    countdown_ = &label(world_, card, "Countdown", countdownText(), -100, 34, Rgba::white(), true);

    GameObject& track = world_.createObject("Track");
    ModalLayer::place(track, card, {0, 0}, {1, 0}, {0, 40}, {-80, 16});
    track.addComponent<Image>().color = {0, 0, 0, 0.35f};
    GameObject& fill = world_.createObject("Fill");
    // Both anchors start at the left edge; onInput() widens the bar by moving anchorMax.x towards
    // 1.
    RectTransform& bar = ModalLayer::place(fill, track, {0, 0}, {0, 1}, {0, 0}, {0, 0});
    bar.pivot = {0, 0.5f};
    fill.addComponent<Image>().color = {1, 0.85f, 0.3f, 1};
    bar_ = &bar;
}

int SponsoredPanel::secondsLeft() const {
    if (!showing())
        return 0;
    // Rounds up, so 2.1 seconds left reads as 3 and 0 is not shown while time remains.
    return static_cast<int>(std::ceil(std::max(0.0, endsAt_ - world_.time().realTimeAsDouble())));
}

std::string SponsoredPanel::countdownText() const { return "Reward in " + std::to_string(secondsLeft()) + " s"; }

void SponsoredPanel::onInput(World& world) {
    if (!showing())
        return;
    const double now = world.time().realTimeAsDouble();
    if (now >= endsAt_) {
        // The callback is taken out and done_ emptied before the call, so showing() is already
        // false inside it and it may call show() again. Closing also comes first, or close() would
        // destroy the panel that such a call had just opened. A moved-from callback need not be
        // empty, hence the explicit null.
        auto done = std::move(done_);
        done_ = nullptr;
        close();
        done(VideoResult::Finished);
        return;
    }
    // Modal for the keyboard too: a key must not resume or steer the game under the panel.
    if (auto* input = world.find<InputSystem>())
        input->input().swallowKeyPresses();
    if (Text* t = countdown_.get())
        t->text = countdownText();
    // Runs onSecond once per new number rather than once per frame.
    if (const int left = secondsLeft(); left != shownSecond_) {
        shownSecond_ = left;
        if (onSecond)
            onSecond(left);
    }
    if (RectTransform* b = bar_.get()) {
        const double span = endsAt_ - startedAt_;
        // The elapsed share of the whole time: 2.5 seconds into 10 gives 0.25.
        const float share = span > 0 ? static_cast<float>((now - startedAt_) / span) : 1.0f;
        b->anchorMax = {std::clamp(share, 0.0f, 1.0f), 1};
    }
}

// Leaves done_ alone; onInput() has cleared it by then.
void SponsoredPanel::close() {
    if (GameObject* root = root_.get())
        world_.destroy(root);
    root_ = nullptr;
}

} // namespace eng
