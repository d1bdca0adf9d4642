#include "platform/replay/InputRecorder.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/replay/PressTarget.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace eng {

InputRecorder::InputRecorder(World& world) : world_(world) {}

// Nothing to let go of: the world's modules go with it, in no fixed order.
InputRecorder::~InputRecorder() = default;

void InputRecorder::start(ReplayFile header) {
    file_ = std::move(header);
    file_.frames.clear();
    file_.secondHashes.clear();
    file_.frameHashes.clear();
    file_.frameCount = 0;
    // An hour of seconds up front: a run's frames then seldom allocate.
    file_.secondHashes.reserve(3600);
    file_.hashInterval = static_cast<uint32_t>(std::max(1L, std::lround(1.0 / file_.frameDelta)));
    if (auto* render = world_.find<RenderSystem>()) {
        file_.width = render->screenWidth();
        file_.height = render->screenHeight();
    }
    width_ = file_.width;
    height_ = file_.height;
    world_.system<InputSystem>().input().setTap(this);
    world_.system<UiSystem>().setPressWatcher([this](Button& b) { pressed(b); });
    recording_ = true;
}

void InputRecorder::addDriver(const GameObject& object) {
    drivers_.push_back(object.id());
    // By name in the file: the replay makes objects of these names where the driver's were.
    file_.drivers.push_back(object.name());
}

RecordedFrame& InputRecorder::at(uint64_t frame) {
    if (file_.frames.empty() || file_.frames.back().frame != frame) {
        file_.frames.emplace_back();
        file_.frames.back().frame = frame;
        bytes_ += sizeof(RecordedFrame);
    }
    return file_.frames.back();
}

void InputRecorder::noteFocusLost() {
    if (recording_)
        at(world_.time().frameCount() + 1).focusLost = true;
}

bool InputRecorder::fromDriver() const {
    const Behaviour* b = world_.runningBehaviour();
    return b && std::find(drivers_.begin(), drivers_.end(), b->gameObject().id()) != drivers_.end();
}

void InputRecorder::gathered(std::vector<InputEvent>& events, std::vector<std::pair<std::string, float>>& axes) {
    if (!recording_)
        return;
    const uint64_t frame = world_.time().frameCount();
    const double delta = world_.time().frameElapsedAsDouble();
    int w = width_, h = height_;
    if (auto* render = world_.find<RenderSystem>()) {
        w = render->screenWidth();
        h = render->screenHeight();
    }
    if (events.empty() && axes.empty() && delta == file_.frameDelta && w == width_ && h == height_)
        return;
    RecordedFrame& f = at(frame);
    if (delta != file_.frameDelta)
        f.delta = delta;
    if (w != width_ || h != height_) {
        f.screen = std::pair<int, int>{w, h};
        width_ = w;
        height_ = h;
    }
    f.events.insert(f.events.end(), events.begin(), events.end());
    f.axes.insert(f.axes.end(), axes.begin(), axes.end());
    bytes_ += events.size() * sizeof(InputEvent) + axes.size() * 48;
}

void InputRecorder::axisHeld(const std::string& name, std::optional<float> value) {
    if (!recording_ || !fromDriver())
        return;
    // Holding an axis where it is held already changes nothing: kept once.
    auto held = std::find_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == name; });
    if (held != held_.end() ? held->second == value : !value)
        return;
    if (held != held_.end())
        held->second = value;
    else
        held_.emplace_back(name, value);
    DriverAction a;
    a.kind = value ? DriverAction::Kind::HoldAxis : DriverAction::Kind::ReleaseAxis;
    a.name = name;
    a.value = value.value_or(0.0f);
    at(world_.time().frameCount()).actions.push_back(std::move(a));
    bytes_ += sizeof(DriverAction);
}

void InputRecorder::pressed(Button& button) {
    if (!recording_)
        return;
    RecordedPress p = PressTarget::of(world_, button);
    if (fromDriver()) {
        DriverAction a;
        a.kind = DriverAction::Kind::Press;
        a.name = std::move(p.button);
        a.ordinal = p.ordinal;
        at(world_.time().frameCount()).actions.push_back(std::move(a));
    } else if (!world_.runningBehaviour()) {
        // A script's press in the input step; one made between frames counts for the next frame.
        const uint64_t frame = world_.time().frameCount() + (world_.inFrame() ? 0 : 1);
        at(frame).presses.push_back(std::move(p));
    }
    // A press from the game's own callbacks is the game's doing: the replay does it again.
}

void InputRecorder::endFrame() {
    if (!recording_)
        return;
    const uint64_t frame = world_.time().frameCount();
    file_.frameCount = frame;
    // Read at the first frame: a window's renderer comes after the recording starts.
    if (frame == 1)
        if (auto* render = world_.find<RenderSystem>())
            file_.drawn = render->buildsDrawLists();
    if (byteLimit_ && bytes_ > byteLimit_) {
        recording_ = false;
        world_.log().line("Recording stopped after " + std::to_string(frame) +
                          " frames: it reached its size limit, so this session's runs are no longer kept");
        return;
    }
    const bool second = frame % file_.hashInterval == 0;
    if (second || frameHashes_) {
        const uint64_t h = hasher_.hash(world_);
        if (second)
            file_.secondHashes.push_back(h);
        if (frameHashes_)
            file_.frameHashes.push_back(static_cast<uint32_t>(h));
    }
    if (atEnd_.empty())
        return;
    std::vector<std::function<void(InputRecorder&)>> due;
    due.swap(atEnd_);
    for (auto& then : due)
        then(*this);
}

ReplayFile InputRecorder::snapshot(std::string outcome, std::string driverReport, std::string attachment) {
    if (contentHash_ && file_.contentHash == 0)
        file_.contentHash = contentHash_();
    ReplayFile f = file_;
    // What the next frame has gathered already (a focus loss) is not part of this run.
    while (!f.frames.empty() && f.frames.back().frame > f.frameCount)
        f.frames.pop_back();
    f.finalHash = hasher_.hash(world_);
    f.outcome = std::move(outcome);
    f.driverReport = std::move(driverReport);
    f.attachment = std::move(attachment);
    return f;
}

} // namespace eng
