#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/Handle.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/WorldSystem.h"
#include "run/GhostPath.h"

namespace eng {
class GameObject;
class World;
}
class GhostBall;

/// Watches the level runs: from the start control to the clear (or to leaving the run) it keeps
/// the ball's path, and at the end offers the run's recording, path attached, to the data
/// folder's best runs (BestRuns). At each start it sets the level's best run racing alongside as
/// the ghost (GhostBall), when the stored option allows. Without a recorder (a replay, a test
/// world) nothing is kept; the ghost still shows.
class BestRunKeeper final : public eng::WorldSystem {
public:
    explicit BestRunKeeper(eng::World& world);
    ~BestRunKeeper() override;

    /// The run's end in a few words from the game's state (level, outcome, score, coins): what a
    /// recording keeps and its replay must end with.
    static std::string outcomeOf(eng::World& world);

    GhostBall& ghost() { return *ghost_; }
    /// The run being watched: its path so far; null between runs.
    const GhostPath* current() const { return active_ ? &path_ : nullptr; }

    void onRender(eng::World& world) override;

private:
    eng::GameObject* director(eng::World& world);
    void end(eng::World& world, bool cleared);

    std::shared_ptr<GhostBall> ghost_;
    eng::Handle<eng::GameObject> director_;
    uint64_t directorRevision_ = ~uint64_t{0};
    eng::ObjectId runDirector_;
    eng::ObjectId endedDirector_;
    GhostPath path_;
    std::string course_; // the watched run's world, as BestRuns names it
    double start_ = 0;
    bool active_ = false;
    bool meshSourceAdded_ = false;
};
