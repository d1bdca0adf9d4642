#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Plain diagnostic lines without levels. Each line goes to stderr (unless quiet), to the log file
/// when one is open, and to an in-memory list that tests read. Thread-safe.
class Log {
public:
    /// Writes one line; a trailing newline is added.
    void line(std::string_view text);

    /// Opens (appending) the log file; an empty path closes it. Returns false when it cannot be opened.
    /// A file already rotateAtBytes long or more (0: never) is first renamed to its ".old" name,
    /// replacing the one before, so a log kept run after run holds the last runs, not all of them.
    bool openFile(const std::filesystem::path& path, std::uintmax_t rotateAtBytes = 0);
    /// Stops echoing to stderr (tests and tools that print their own output).
    void setQuiet(bool quiet);
    /// Keeps only about the newest `lines` lines in memory (between that and twice that; 0, the
    /// default, keeps all): a program that runs for hours would otherwise grow by every line.
    void setMemoryLimit(std::size_t lines);

    /// Every line written so far (or the newest, under a memory limit), oldest first. Valid until
    /// the next call to line().
    const std::vector<std::string>& lines() const { return lines_; }
    /// Whether some line equals text exactly.
    bool contains(std::string_view text) const;
    /// How many lines equal text exactly.
    int count(std::string_view text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::ofstream file_;
    std::size_t memoryLimit_ = 0;
    bool quiet_ = false;
};

} // namespace eng
