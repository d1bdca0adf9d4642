#pragma once

#include <cstdint>
#include <vector>

namespace eng {

/// The UI side of the desktop leaderboard: the on-screen table of a board's best scores.
class LeaderboardPresenter {
public:
    /// One score of a board and when it was made (seconds since 1970, UTC).
    struct Entry {
        std::int64_t score;
        std::int64_t unixTime;
    };
    virtual ~LeaderboardPresenter() = default;
    /// Shows `entries` (best first) until the player closes the table.
    virtual void show(std::vector<Entry> entries) = 0;
};

} // namespace eng
