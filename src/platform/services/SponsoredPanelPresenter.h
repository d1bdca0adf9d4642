#pragma once

#include "platform/services/RewardedVideo.h"

#include <string_view>

namespace eng {

/// The UI side of the desktop rewarded video: a full-screen "sponsored" panel with a count-down.
class SponsoredPanelPresenter {
public:
    virtual ~SponsoredPanelPresenter() = default;
    /// Shows the panel for seconds of game time, then calls done (Finished, or Skipped if closed).
    virtual void show(std::string_view placement, double seconds, RewardedVideo::Done done) = 0;
};

} // namespace eng
