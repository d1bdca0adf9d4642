#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/scene/Handle.h"
#include "platform/scene/WorldSystem.h"

namespace eng {

class GameObject;
class World;

/// The F3 debug overlay, drawn over everything: a graph of the last frame times, frames per
/// second, object and draw-call counts, and an inspector listing the scene's objects (PageUp and
/// PageDown pick one) with the fields of the picked object's components. Frame times are real
/// time between rendered frames. Install with world.system<DebugOverlay>().
class DebugOverlay final : public WorldSystem {
public:
    explicit DebugOverlay(World& world);
    ~DebugOverlay() override;

    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    /// Frames per second over the recent frames (0 before two frames).
    float framesPerSecond() const;
    /// The object the inspector shows, or null.
    GameObject* picked() const { return picked_.get(); }
    /// The text lines of the last drawn overlay (tests read them).
    const std::vector<std::string>& lines() const { return lines_; }

    void onInput(World& world) override;
    void onRender(World& world) override;
    void build(RenderFrame& frame);

private:
    struct Bridge;
    void pick(int step);

    World& world_;
    std::shared_ptr<Bridge> bridge_;
    bool visible_ = false;
    std::array<float, 120> times_{};
    int next_ = 0, count_ = 0;
    std::chrono::steady_clock::time_point last_{};
    bool haveLast_ = false;
    Handle<GameObject> picked_;
    std::vector<std::string> lines_;
};

} // namespace eng
