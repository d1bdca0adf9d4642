#pragma once

#include <functional>
#include <string>

#include "platform/scene/Handle.h"
#include "platform/scene/WorldSystem.h"
#include "platform/services/SponsoredPanelPresenter.h"

namespace eng {

class GameObject;
class RectTransform;
class Text;

/// The desktop's stand-in for a rewarded video: a modal full-screen "sponsored" panel over every
/// canvas, with a count-down of its seconds. It takes every pointer press and key press while it
/// shows (it must be installed after the input system), so the screen below cannot be used until
/// it ends; then it goes and the reward is due (Finished).
/// Counts in real time, so it also ends on a paused game; it survives scene loads.
class SponsoredPanel final : public WorldSystem, public SponsoredPanelPresenter {
public:
    explicit SponsoredPanel(World& world) : world_(world) {}
    ~SponsoredPanel() override;

    void show(std::string_view placement, double seconds, RewardedVideo::Done done) override;
    void onInput(World& world) override;

    bool showing() const { return static_cast<bool>(done_); }
    /// Whole seconds left, as the panel shows them (0 when not showing).
    int secondsLeft() const;
    /// The count-down's text, e.g. "Reward in 3 s".
    std::string countdownText() const;
    /// Called with the seconds left each time the count-down shows a new whole second (the first
    /// in the frame after show()); e.g. to sound a tick.
    std::function<void(int secondsLeft)> onSecond;

private:
    void close();

    World& world_;
    Handle<GameObject> root_;
    Handle<Text> countdown_;
    Handle<RectTransform> bar_;
    double startedAt_ = 0, endsAt_ = 0;
    RewardedVideo::Done done_;
    int shownSecond_ = -1;
};

} // namespace eng
