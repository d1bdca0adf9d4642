#pragma once

#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/scene/WorldSystem.h"
#include "platform/services/LeaderboardPresenter.h"

namespace eng {

class GameObject;

/// The desktop leaderboard's on-screen table: a modal panel over every canvas with a board's best
/// scores (place, score, date), or a line saying there are none yet, and a CLOSE button. While it
/// shows it takes every pointer press and key press (it must be installed after the input system);
/// CLOSE or the back key (Escape, a gamepad's B) closes it. It survives scene loads.
class LeaderboardPanel final : public WorldSystem, public LeaderboardPresenter {
public:
    /// The most rows the table shows.
    static constexpr std::size_t kRows = 10;

    explicit LeaderboardPanel(World& world) : world_(world) {}
    ~LeaderboardPanel() override;

    void show(std::vector<Entry> entries) override;
    void onInput(World& world) override;

    bool showing() const { return root_.get() != nullptr; }
    /// The table's lines as shown, best first ("1.  1484  2026-12-24"); empty when not showing.
    std::vector<std::string> lines() const;
    void close();

private:
    World& world_;
    Handle<GameObject> root_;
    std::vector<std::string> lines_;
};

} // namespace eng
