/*
 * Holds notifications in memory with an absolute due time, and drops each one once update() has
 * logged it as due.
 */
#include "platform/services/HeadlessNotificationScheduler.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace eng {

void HeadlessNotificationScheduler::schedule(const LocalNotification& n) {
    // An identifier is pending at most once: scheduling it again replaces the earlier entry and
    // its due time. Scheduled at clock 1000 with a delay of 30, it is logged by the first update
    // at 1030 or later.
    std::erase_if(pending_, [&](const Due& d) { return d.notification.identifier == n.identifier; });
    const std::int64_t delay = std::max<std::int64_t>(0, n.delaySeconds);
    log_.line("Notification scheduled: " + n.title + ": " + n.message + " in " + std::to_string(delay) + " s (id " +
              std::to_string(n.identifier) + ")");
    pending_.push_back({clock_.unixSeconds() + delay, n});
}

void HeadlessNotificationScheduler::update(double) {
    const std::int64_t now = clock_.unixSeconds();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->at <= now) {
            log_.line("Notification due: " + it->notification.title + ": " + it->notification.message);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
