/*
 * Plays out a scripted readiness: isReady() records its answer, show() turns the last one into a
 * result, and update() delivers it.
 */
#include "platform/services/HeadlessRewardedVideo.h"

#include "platform/core/Log.h"

namespace eng {

std::optional<HeadlessRewardedVideo::Mode> HeadlessRewardedVideo::parseMode(std::string_view text) {
    if (text == "ready")
        return Mode::Ready;
    if (text == "never")
        return Mode::Never;
    if (text == "alternate")
        return Mode::Alternate;
    return std::nullopt;
}

bool HeadlessRewardedVideo::isReady(std::string_view) {
    switch (mode_) {
    case Mode::Ready: lastAnswer_ = true; break;
    case Mode::Never: lastAnswer_ = false; break;
    case Mode::Alternate:
        // Each question flips the next answer, so repeated calls give true, false, true. Asking
        // has a side effect: an extra isReady() call changes what the following show() does.
        lastAnswer_ = nextAnswer_;
        nextAnswer_ = !nextAnswer_;
        break;
    }
    return lastAnswer_;
}

void HeadlessRewardedVideo::show(std::string_view placement, Done done) {
    // A show follows the answer the game was last given.
    const VideoResult result = mode_ != Mode::Never && lastAnswer_ ? VideoResult::Finished : VideoResult::Failed;
    log_.line("Rewarded video \"" + std::string(placement) + "\": " +
              (result == VideoResult::Finished ? "finished" : "failed"));
    answers_.post([done = std::move(done), result] {
        if (done)
            done(result);
    });
}

void HeadlessRewardedVideo::update(double) { answers_.deliver(); }

} // namespace eng
