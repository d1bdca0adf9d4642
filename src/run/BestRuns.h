#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "run/GhostPath.h"

namespace eng {
class Log;
class ReplayFile;
}

/// The best run of each level of a course, kept as its recording (a replay file whose attachment
/// is the run's ghost path) in the data folder's "runs" folder, one file a level and course. A
/// run replaces the kept one only when it is better (GhostPath::betterThan); files are written
/// atomically, and at most `limit` are kept over all courses: past that the oldest written go.
class BestRuns {
public:
    /// `course` tells the worlds apart (their level numbers overlap, their courses do not); the
    /// empty name is the first world's, whose files keep the names they always had.
    explicit BestRuns(std::filesystem::path dataFolder, std::string course = {}, std::size_t limit = 64)
        : folder_(std::move(dataFolder) / "runs"), course_(std::move(course)), limit_(limit) {}

    std::filesystem::path fileOf(int level) const;
    /// The kept run's path; nullopt when there is none or it cannot be read.
    std::optional<GhostPath> best(int level) const;
    /// Keeps `recording` (its attachment a GhostPath) when it beats the kept run of its level.
    /// Returns whether it was kept; a failed write is logged and keeps the old file.
    bool offer(const eng::ReplayFile& recording, eng::Log& log);

private:
    void prune(const std::filesystem::path& keep) const;

    std::filesystem::path folder_;
    std::string course_;
    std::size_t limit_;
};
