#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

/// How a rewarded video ended: watched to the end (the reward is due), closed early, or not shown.
enum class VideoResult { Finished, Skipped, Failed };

/// A rewarded-video advertising service. Main thread; answers come through update().
class RewardedVideo {
public:
    using Done = std::function<void(VideoResult)>;
    virtual ~RewardedVideo() = default;

    /// Whether placement can show a video now.
    virtual bool isReady(std::string_view placement) = 0;
    /// Shows a video for placement; done is called once, in a later update, never from inside show.
    virtual void show(std::string_view placement, Done done) = 0;
    /// Called once a frame with the game time in seconds.
    virtual void update(double now) = 0;
};

} // namespace eng
