#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputTap.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/StateHasher.h"
#include "platform/scene/WorldSystem.h"

namespace eng {

class World;

/// Where a re-simulated run first left the recorded one.
struct Divergence {
    uint64_t frame = 0;
    /// Set when only the second is known (the file keeps no per-frame hashes): frames
    /// (frame - hashInterval, frame] hold the first difference.
    bool withinSecond = false;
    std::string what;
    /// One line: "frame 212 (second 4): the state differs from the recording".
    std::string text(uint32_t hashInterval) const;
};

/// Plays a recorded run back into a world through the same input path a player's input takes:
/// each frame's recorded events replace whatever was queued, a script's presses are pressed in
/// the input step, a driver's presses and held axes at its frame callback (ReplayDriver, made
/// where the driver was). After each frame the state is compared with the recording's
/// fingerprints: the per-second hash finds the second, the per-frame hashes of that second the
/// frame. Install it before the first frame; reach it with world.find<ReplayPlayer>().
class ReplayPlayer final : public WorldSystem, public InputTap {
public:
    explicit ReplayPlayer(World& world);
    ~ReplayPlayer() override;

    /// Hooks the world's input; the world should start as the file says (seed, frame delta,
    /// stored values, start scene).
    void start(ReplayFile file);
    const ReplayFile& file() const { return file_; }

    struct Next {
        double delta = 1.0 / 60.0;
        bool focusLost = false;
    };
    /// Before each frame (the program's loop calls it): that frame's elapsed seconds and whether
    /// the window lost the focus before it; sets the recorded screen size.
    Next prepareFrame();
    /// Every recorded frame played, or the run left the recording.
    bool done() const;
    /// After every frame: compares the state with the recording's fingerprints.
    void endFrame();
    /// After the last frame: compares the end with the recording's (`outcome` in the game's
    /// words, from its state now).
    void finish(const std::string& outcome);
    const std::optional<Divergence>& divergence() const { return divergence_; }
    /// False when this replay draws and the recording did not: presentation code that runs only
    /// when drawing moves things, so the state hashes cannot agree and only the end's outcome is
    /// compared.
    bool fingerprinted() const { return fingerprinted_; }

    /// The driver's actions of this frame; ReplayDriver calls it from its frame callback.
    void driverUpdate();

    void onInput(World& world) override;
    void gathered(std::vector<InputEvent>& events, std::vector<std::pair<std::string, float>>& axes) override;

private:
    const RecordedFrame* entry(uint64_t frame) const;
    void diverge(uint64_t frame, std::string what, bool withinSecond = false);
    /// The first frame of (from, to] whose hash differs from the recording's, or `to`.
    uint64_t firstDifferingFrame(uint64_t from, uint64_t to) const;

    World& world_;
    ReplayFile file_;
    StateHasher hasher_;
    std::size_t cursor_ = 0;
    std::vector<uint32_t> secondFrames_; ///< this second's per-frame hashes
    uint64_t secondStart_ = 0;           ///< the frame before secondFrames_[0]
    std::optional<Divergence> divergence_;
    int width_ = 0, height_ = 0;
    bool started_ = false;
    bool fingerprinted_ = true;
};

} // namespace eng
