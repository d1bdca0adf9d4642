#pragma once

#include "platform/services/RewardedVideo.h"
#include "platform/services/detail/AnswerQueue.h"

#include <string>
#include <vector>

namespace eng {

/// Test double: records every call; answers what the test sets, in the next update.
class RecordingRewardedVideo final : public RewardedVideo {
public:
    bool ready = true;
    VideoResult result = VideoResult::Finished;
    std::vector<std::string> readyAsked; ///< placements, in call order
    std::vector<std::string> shown;      ///< placements, in call order

    bool isReady(std::string_view placement) override {
        readyAsked.emplace_back(placement);
        return ready;
    }
    void show(std::string_view placement, Done done) override {
        shown.emplace_back(placement);
        answers_.post([this, done = std::move(done)] {
            if (done)
                done(result);
        });
    }
    void update(double) override { answers_.deliver(); }

private:
    detail::AnswerQueue answers_;
};

} // namespace eng
