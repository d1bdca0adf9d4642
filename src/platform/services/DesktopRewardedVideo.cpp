/*
 * Runs one rewarded video at a time, through the presenter or, without one, as a timed wait.
 * Either way the result passes through finish, which posts it to answers_, and showing_ stays set
 * until update() delivers that answer.
 */
#include "platform/services/DesktopRewardedVideo.h"

#include "platform/core/Log.h"

namespace eng {

bool DesktopRewardedVideo::isReady(std::string_view) { return !showing_; }

void DesktopRewardedVideo::show(std::string_view placement, Done done) {
    if (showing_) {
        answers_.post([done = std::move(done)] {
            if (done)
                done(VideoResult::Failed);
        });
        return;
    }
    showing_ = true;
    // The presenter may answer at once; the caller is still promised a later frame.
    auto finish = [this, done = std::move(done)](VideoResult result) mutable {
        answers_.post([this, done = std::move(done), result] {
            // Cleared before the callback, so the callback may start the next video straight away.
            showing_ = false;
            if (done)
                done(result);
        });
    };
    if (presenter_) {
        presenter_->show(placement, seconds_, std::move(finish));
        return;
    }
    log_.line("Sponsored panel for \"" + std::string(placement) + "\" (no panel to show yet): " +
              std::to_string(static_cast<int>(seconds_)) + " s");
    countdowns_.push_back({now_ + seconds_, std::move(finish)});
}

void DesktopRewardedVideo::update(double now) {
    now_ = now;
    // Delivery comes before the count-downs, so one that ends in this update is answered in the
    // next. With 5 seconds started at 10.0, the first update at 15.0 or later posts the result.
    answers_.deliver();
    for (auto it = countdowns_.begin(); it != countdowns_.end();) {
        if (now >= it->endsAt) {
            // Moved out first, because erasing destroys the entry that holds it.
            auto done = std::move(it->done);
            it = countdowns_.erase(it);
            done(VideoResult::Finished);
        } else {
            ++it;
        }
    }
}

} // namespace eng
