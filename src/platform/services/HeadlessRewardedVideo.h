#pragma once

#include "platform/services/RewardedVideo.h"
#include "platform/services/detail/AnswerQueue.h"

#include <optional>
#include <string_view>

namespace eng {

class Log;

/// Scripted rewarded video for headless runs: "ready" always shows and finishes, "never" is never
/// ready and fails, "alternate" is ready on every other question, starting ready.
class HeadlessRewardedVideo final : public RewardedVideo {
public:
    enum class Mode { Ready, Never, Alternate };
    /// Parses the command line's "ready", "never" or "alternate".
    static std::optional<Mode> parseMode(std::string_view text);

    /// log must outlive the service.
    HeadlessRewardedVideo(Mode mode, Log& log) : mode_(mode), log_(log) {}

    bool isReady(std::string_view placement) override;
    void show(std::string_view placement, Done done) override;
    void update(double now) override;

private:
    Mode mode_;
    Log& log_;
    bool nextAnswer_ = true;
    bool lastAnswer_ = true;
    detail::AnswerQueue answers_;
};

} // namespace eng
