/*
 * Feeds a recorded run back into a world and finds where the two first part. prepareFrame() comes
 * before a frame and looks up the entry for the frame count plus one; gathered(), onInput(),
 * driverUpdate() and endFrame() look at the current count, so they belong after the count has
 * advanced. They share cursor_, which prepareFrame() moves past played entries, and divergence_,
 * which once set stops further presses and comparisons and makes done() true. finish() checks what
 * endFrame() could not: the length, the frames after the last whole second and the outcome.
 */
#include "platform/replay/ReplayPlayer.h"

#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/replay/PressTarget.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"

namespace eng {

std::string Divergence::text(uint32_t hashInterval) const {
    // With an interval of 60, a difference known only to lie in the second ending at frame 120
    // reads as frames 61 to 120.
    std::string s = withinSecond ? "between frames " + std::to_string(frame > hashInterval ? frame - hashInterval + 1 : 1) +
                                       " and " + std::to_string(frame)
                                 : "at frame " + std::to_string(frame);
    // Rounds up: at an interval of 60, frame 60 is in second 1 and frame 61 in second 2. An
    // interval of zero gives second 0 instead of a division by zero.
    const uint64_t second = hashInterval ? (frame + hashInterval - 1) / hashInterval : 0;
    return s + " (second " + std::to_string(second) + "): " + what;
}

ReplayPlayer::ReplayPlayer(World& world) : world_(world) {}

// Nothing to let go of: the world's modules go with it, in no fixed order.
ReplayPlayer::~ReplayPlayer() = default;

void ReplayPlayer::start(ReplayFile file) {
    file_ = std::move(file);
    cursor_ = 0;
    secondFrames_.clear();
    secondFrames_.reserve(file_.hashInterval);
    secondStart_ = world_.time().frameCount();
    divergence_.reset();
    world_.system<InputSystem>().input().setTap(this);
    width_ = file_.width;
    height_ = file_.height;
    RenderSystem& render = world_.system<RenderSystem>();
    render.setScreenSize(width_, height_);
    // A recording made drawing is replayed drawing, so presentation code moves things alike.
    if (file_.drawn)
        render.keepDrawLists(true);
    started_ = true;
}

// Relies on the entries being in ascending frame order: the scan starts at the cursor and stops at
// the first later entry. Null means nothing was recorded for that frame.
const RecordedFrame* ReplayPlayer::entry(uint64_t frame) const {
    for (std::size_t i = cursor_; i < file_.frames.size() && file_.frames[i].frame <= frame; ++i)
        if (file_.frames[i].frame == frame)
            return &file_.frames[i];
    return nullptr;
}

ReplayPlayer::Next ReplayPlayer::prepareFrame() {
    // Entries of frames already played are behind the cursor for good.
    const uint64_t next = world_.time().frameCount() + 1;
    while (cursor_ < file_.frames.size() && file_.frames[cursor_].frame < next)
        ++cursor_;
    Next n;
    n.delta = file_.frameDelta;
    if (const RecordedFrame* f = entry(next)) {
        if (f->delta)
            n.delta = *f->delta;
        // A recorded size stays in force through width_ and height_ until another entry changes
        // it, while a recorded delta holds for its own frame alone.
        if (f->screen) {
            width_ = f->screen->first;
            height_ = f->screen->second;
        }
        n.focusLost = f->focusLost;
    }
    // Every frame: a window resets the size to its own as it pumps its events.
    world_.system<RenderSystem>().setScreenSize(width_, height_);
    return n;
}

bool ReplayPlayer::done() const { return divergence_ || world_.time().frameCount() >= file_.frameCount; }

void ReplayPlayer::gathered(std::vector<InputEvent>& events, std::vector<std::pair<std::string, float>>& axes) {
    // Only what was recorded comes in: a key pressed while watching changes nothing.
    events.clear();
    axes.clear();
    if (const RecordedFrame* f = entry(world_.time().frameCount())) {
        events = f->events;
        axes = f->axes;
    }
}

void ReplayPlayer::onInput(World& world) {
    if (!started_ || divergence_)
        return;
    const uint64_t frame = world.time().frameCount();
    const RecordedFrame* f = entry(frame);
    if (!f)
        return;
    for (const RecordedPress& p : f->presses) {
        Button* b = PressTarget::find(world, p.button, p.ordinal);
        // A button that is found but refuses the click counts as a divergence too, since the
        // recorded run did press it.
        if (!b || !b->click()) {
            diverge(frame, "the recorded press of \"" + p.button + "\" finds no such button to press");
            return;
        }
    }
}

void ReplayPlayer::driverUpdate() {
    if (!started_ || divergence_)
        return;
    const uint64_t frame = world_.time().frameCount();
    const RecordedFrame* f = entry(frame);
    if (!f)
        return;
    Input& input = world_.system<InputSystem>().input();
    for (const DriverAction& a : f->actions) {
        switch (a.kind) {
        case DriverAction::Kind::Press: {
            Button* b = PressTarget::find(world_, a.name, a.ordinal);
            if (!b || !b->click()) {
                diverge(frame, "the recorded press of \"" + a.name + "\" finds no such button to press");
                return;
            }
            break;
        }
        case DriverAction::Kind::HoldAxis: input.setAxisOverride(a.name, a.value); break;
        case DriverAction::Kind::ReleaseAxis: input.setAxisOverride(a.name, std::nullopt); break;
        }
    }
}

// Keeps the first divergence; later differences mostly follow from it and would hide the cause.
void ReplayPlayer::diverge(uint64_t frame, std::string what, bool withinSecond) {
    if (!divergence_)
        divergence_ = Divergence{frame, withinSecond, std::move(what)};
}

// Frame f sits at f - secondStart_ - 1 in this second's hashes but at f - 1 in the recording's:
// with secondStart_ 60, frame 61 compares index 0 with index 60. These are the low 32 bits only,
// so all may match though the full hashes differ; then `to` is the answer.
uint64_t ReplayPlayer::firstDifferingFrame(uint64_t from, uint64_t to) const {
    for (uint64_t f = from + 1; f <= to; ++f) {
        const std::size_t i = static_cast<std::size_t>(f - secondStart_ - 1);
        if (i < secondFrames_.size() && f - 1 < file_.frameHashes.size() && secondFrames_[i] != file_.frameHashes[f - 1])
            return f;
    }
    return to;
}

void ReplayPlayer::endFrame() {
    if (!started_ || divergence_)
        return;
    const uint64_t frame = world_.time().frameCount();
    // Decided once, on the first frame: if the recording was made without drawing but this world
    // builds draw lists, the state hashes are not comparable and every hash check is skipped.
    if (frame == 1 && !file_.drawn)
        fingerprinted_ = !world_.system<RenderSystem>().buildsDrawLists();
    if (!fingerprinted_)
        return;
    const bool perFrame = !file_.frameHashes.empty();
    const bool second = frame % file_.hashInterval == 0;
    // Hashing visits the whole world, so without per-frame hashes it is done only on frames that
    // end a second.
    if (!perFrame && !second)
        return;
    const uint64_t h = hasher_.hash(world_);
    if (perFrame)
        secondFrames_.push_back(static_cast<uint32_t>(h));
    if (!second)
        return;
    // Frame 60 at an interval of 60 checks entry 0, frame 120 entry 1. A second the recording has
    // no hash for is passed over.
    const std::size_t index = static_cast<std::size_t>(frame / file_.hashInterval) - 1;
    if (index < file_.secondHashes.size() && file_.secondHashes[index] != h) {
        if (perFrame)
            diverge(firstDifferingFrame(secondStart_, frame), "the state differs from the recording");
        else
            diverge(frame, "the state differs from the recording", true);
    }
    // The next second starts empty, with secondStart_ as the frame just before its first hash;
    // firstDifferingFrame() depends on the two changing together.
    secondFrames_.clear();
    secondStart_ = frame;
}

void ReplayPlayer::finish(const std::string& outcome) {
    if (!started_ || divergence_)
        return;
    const uint64_t frame = world_.time().frameCount();
    // Checked first, because the final hash and outcome mean something only when both runs stopped
    // at the same frame.
    if (frame != file_.frameCount) {
        diverge(frame, "the run ended after " + std::to_string(frame) + " frames; the recording has " +
                           std::to_string(file_.frameCount));
        return;
    }
    if (fingerprinted_ && hasher_.hash(world_) != file_.finalHash) {
        // After the last whole second: the per-frame hashes since then tell the frame.
        const uint64_t at = file_.frameHashes.empty() ? frame : firstDifferingFrame(secondStart_, frame);
        diverge(at, "the state differs from the recording", file_.frameHashes.empty());
        return;
    }
    if (outcome != file_.outcome)
        diverge(frame, "the run ends as \"" + outcome + "\"; the recording ended as \"" + file_.outcome + "\"");
}

} // namespace eng
