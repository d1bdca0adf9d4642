#include "platform/ui/LeaderboardPanel.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "platform/input/InputSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng {

namespace {

constexpr float kRowHeight = 40, kTop = 100, kCardWidth = 620;

// The day a score was made, in the player's time zone.
std::string dayOf(std::int64_t unixTime) {
    const std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return "";
    char day[16];
    return std::strftime(day, sizeof day, "%Y-%m-%d", &local) ? day : "";
}

} // namespace

LeaderboardPanel::~LeaderboardPanel() = default;

void LeaderboardPanel::show(std::vector<Entry> entries) {
    close();
    lines_.clear();
    const std::size_t rows = std::min(entries.size(), kRows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string day = dayOf(entries[i].unixTime);
        lines_.push_back(std::to_string(i + 1) + ".  " + std::to_string(entries[i].score) +
                         (day.empty() ? "" : "   " + day));
    }

    // Over the scene's screens, under the sponsored panel.
    GameObject& root = ModalLayer::open(world_, "Leaderboard Panel", 31000, {0.03f, 0.03f, 0.06f, 0.85f});
    root_ = &root;

    const float height = kTop + kRowHeight * static_cast<float>(std::max<std::size_t>(rows, 1)) + 150;
    GameObject& card = world_.createObject("Board");
    ModalLayer::place(card, root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kCardWidth, height});
    card.addComponent<Image>().color = {0.16f, 0.19f, 0.32f, 1};
    ModalLayer::label(world_, card, "Heading", "BEST SCORES", {0.5f, 1}, {0, -50}, {kCardWidth - 40, 56}, 38,
                      {1, 0.85f, 0.3f, 1}, true);
    if (lines_.empty())
        ModalLayer::label(world_, card, "None", "No scores yet: play a game to set one", {0.5f, 1},
                          {0, -kTop - kRowHeight / 2}, {kCardWidth - 40, kRowHeight}, 24, {1, 1, 1, 0.8f}, false);
    for (std::size_t i = 0; i < lines_.size(); ++i)
        ModalLayer::label(world_, card, "Row", lines_[i], {0.5f, 1},
                          {0, -kTop - kRowHeight * (static_cast<float>(i) + 0.5f)}, {kCardWidth - 40, kRowHeight},
                          26, Rgba::white(), i == 0);

    GameObject& close = world_.createObject("CloseButton");
    ModalLayer::place(close, card, {0.5f, 0}, {0.5f, 0}, {0, 70}, {280, 96});
    close.addComponent<Image>().color = {0.9f, 0.4f, 0.15f, 1};
    auto& button = close.addComponent<Button>();
    button.primary = true;
    button.addListener([this] { this->close(); });
    ModalLayer::label(world_, close, "CloseButtonLabel", "CLOSE", {0.5f, 0.5f}, {0, 0}, {280, 96}, 30, Rgba::white(),
                      true);
}

void LeaderboardPanel::onInput(World& world) {
    if (!showing())
        return;
    auto* system = world.find<InputSystem>();
    if (!system)
        return;
    Input& in = system->input();
    // Back (the bound action, else Escape or B) closes it, and so do the keys that press the one
    // button it has (A, Enter): it takes the presses before the focus could see them.
    const bool back = in.actions().find("back") ? in.getActionDown("back")
                                                : in.getKeyDown(Key::Escape) || in.getButtonDown(GamepadButton::East);
    const bool done = back || in.getButtonDown(GamepadButton::South) || in.getKeyDown(Key::Enter);
    // Modal for keys and pad buttons too: nothing under the table may read this frame's presses.
    in.swallowKeyPresses();
    if (done)
        close();
}

std::vector<std::string> LeaderboardPanel::lines() const { return showing() ? lines_ : std::vector<std::string>{}; }

void LeaderboardPanel::close() {
    if (GameObject* root = root_.get())
        world_.destroy(root);
    root_ = nullptr;
}

} // namespace eng
