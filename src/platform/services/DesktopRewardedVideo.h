#pragma once

#include "platform/services/RewardedVideo.h"
#include "platform/services/SponsoredPanelPresenter.h"
#include "platform/services/detail/AnswerQueue.h"

#include <optional>

namespace eng {

class Log;

/// The desktop's rewarded video: always ready; shows the sponsored panel through the presenter, or,
/// until the UI sets one, logs and finishes after the count-down in game time.
class DesktopRewardedVideo final : public RewardedVideo {
public:
    /// log must outlive the service.
    explicit DesktopRewardedVideo(Log& log, double seconds = 5.0) : log_(log), seconds_(seconds) {}

    /// The panel to show; not owned, may be null; must outlive its use here.
    void setPresenter(SponsoredPanelPresenter* presenter) { presenter_ = presenter; }

    bool isReady(std::string_view placement) override;
    void show(std::string_view placement, Done done) override;
    void update(double now) override;

private:
    struct Countdown {
        double endsAt;
        Done done;
    };
    Log& log_;
    double seconds_;
    SponsoredPanelPresenter* presenter_ = nullptr;
    double now_ = 0;
    bool showing_ = false;
    std::vector<Countdown> countdowns_;
    detail::AnswerQueue answers_;
};

} // namespace eng
