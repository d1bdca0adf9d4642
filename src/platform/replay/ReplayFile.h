#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/replay/RecordedFrame.h"
#include "platform/store/KeyValueStore.h"

namespace eng {

struct ReplayDecoded;

/// A recorded run: what it was played on, where it started from, what came in each frame, and
/// fingerprints of the state along the way and at the end. Positions of things are never kept;
/// the run is re-simulated from its inputs.
class ReplayFile {
public:
    static constexpr uint16_t kFormatVersion = 1;
    /// Reading refuses files larger than this.
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    // ---- what it was played on ----
    std::string programVersion;
    uint64_t contentHash = 0;
    // ---- where it started ----
    uint64_t seed = 1;
    double frameDelta = 1.0 / 60.0;
    std::string startScene;
    /// What the run was, in the game's words ("level 3").
    std::string label;
    /// The device clock at the start; `frameClock`: the clock then ran with the frames' time.
    int64_t clockTicks = 0;
    int32_t utcOffsetMinutes = 0;
    bool frameClock = false;
    /// Frames built their draw lists (a window, offscreen): presentation code that runs only then
    /// (shadows placed for the picture) moved things the state hash sees.
    bool drawn = false;
    int32_t width = 1280, height = 720;
    std::string ads = "ready";
    std::string leaderboard = "ok";
    /// The stored values and the game's save files at the start.
    std::vector<KeyValueStore::Entry> store;
    std::vector<std::pair<std::string, std::string>> files;
    /// Names of the objects the driver (an auto-player) was made of, in creation order.
    std::vector<std::string> drivers;
    /// The play mode whose auto-player drove the run; empty when none did.
    std::string driverMode;
    // ---- what came in ----
    uint64_t frameCount = 0;
    /// Only frames with something in them, in frame order.
    std::vector<RecordedFrame> frames;
    // ---- fingerprints ----
    /// The state hash after every `hashInterval`-th frame (frame hashInterval, 2 × hashInterval, ...).
    uint32_t hashInterval = 60;
    std::vector<uint64_t> secondHashes;
    /// The low 32 bits of the state hash after each frame; empty when not kept.
    std::vector<uint32_t> frameHashes;
    uint64_t finalHash = 0;
    /// The end, in the game's words (score, coins, outcome), from its state.
    std::string outcome;
    /// What the driver said of the run (an auto-player's tally), for the summary of a replay.
    std::string driverReport;
    /// The game's own extra data (a ghost's path).
    std::string attachment;

    std::string encode() const;
    /// Never throws, never reads past the bytes, whatever they hold.
    static ReplayDecoded decode(std::string_view bytes);
};

struct ReplayDecoded {
    std::optional<ReplayFile> file;
    /// Why it was refused, when it was.
    std::string error;
};

} // namespace eng
