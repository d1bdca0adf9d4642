#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/InputTap.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/StateHasher.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/WorldSystem.h"

namespace eng {

class Button;
class GameObject;
class World;

/// Records what comes into a run from outside, frame by frame, where the frame's input is
/// gathered: the events as the window, a script or an auto-player queued them (below any
/// binding of keys to actions, so the meaning comes from the stored bindings the file starts
/// from), buttons pressed by a script or by a driver's code, axes a driver holds, the frames'
/// elapsed times and screen sizes; and after each frame a fingerprint of the state (every
/// `hashInterval` frames, or every frame when asked). Reach it with world.find<InputRecorder>().
class InputRecorder final : public WorldSystem, public InputTap {
public:
    explicit InputRecorder(World& world);
    ~InputRecorder() override;

    /// Starts recording from now with `header` telling where the run starts from (seed, frame
    /// delta, stored values...); the screen size is read from the world. Hooks the world's input
    /// and UI.
    void start(ReplayFile header);
    bool recording() const { return recording_; }
    /// A state hash after every frame too, so a replay can name the very frame that differs.
    void keepFrameHashes(bool on) { frameHashes_ = on; }
    /// Stops recording (logged once) once the frames kept take about this many bytes: a session
    /// played for hours must not grow without bound. 0: no limit.
    void setByteLimit(std::size_t bytes) { byteLimit_ = bytes; }
    /// About how many bytes the frames kept take.
    std::size_t bytesKept() const { return bytes_; }
    /// The behaviours of this object drive the run (an auto-player): what they press and the
    /// axes they hold are input. Call it right after making the object.
    void addDriver(const GameObject& object);
    /// The play mode whose auto-player the drivers are.
    void setDriverMode(std::string mode) { file_.driverMode = std::move(mode); }
    /// Computes the content fingerprint when a file is first made.
    void setContentHash(std::function<uint64_t()> compute) { contentHash_ = std::move(compute); }
    /// The window lost the focus before the next frame.
    void noteFocusLost();

    /// After every frame (the program's loop calls it): fingerprints, then what was asked for at
    /// the frame's end.
    void endFrame();
    /// Runs `then` once, after this frame's fingerprints (a game keeping a finished run).
    void atFrameEnd(std::function<void(InputRecorder&)> then) { atEnd_.push_back(std::move(then)); }
    /// The run so far as a file ending with the last finished frame, its end in the game's words.
    /// Call it between frames or from atFrameEnd.
    ReplayFile snapshot(std::string outcome, std::string driverReport, std::string attachment = {});
    const ReplayFile& file() const { return file_; }
    uint64_t framesRecorded() const { return file_.frameCount; }

    void gathered(std::vector<InputEvent>& events, std::vector<std::pair<std::string, float>>& axes) override;
    void axisHeld(const std::string& name, std::optional<float> value) override;

private:
    RecordedFrame& at(uint64_t frame);
    void pressed(Button& button);
    bool fromDriver() const;

    World& world_;
    ReplayFile file_;
    StateHasher hasher_;
    std::vector<ObjectId> drivers_;
    std::vector<std::pair<std::string, std::optional<float>>> held_;
    std::function<uint64_t()> contentHash_;
    std::vector<std::function<void(InputRecorder&)>> atEnd_;
    int width_ = 0, height_ = 0;
    std::size_t bytes_ = 0, byteLimit_ = 0;
    bool recording_ = false;
    bool frameHashes_ = false;
};

} // namespace eng
