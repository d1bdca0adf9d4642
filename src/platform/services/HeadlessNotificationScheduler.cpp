#include "platform/services/HeadlessNotificationScheduler.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace eng {

void HeadlessNotificationScheduler::schedule(const LocalNotification& n) {
    std::erase_if(pending_, [&](const Due& d) { return d.notification.identifier == n.identifier; });
    pending_.push_back({clock_.unixSeconds() + std::max<std::int64_t>(0, n.delaySeconds), n});
}

void HeadlessNotificationScheduler::update(double) {
    const std::int64_t now = clock_.unixSeconds();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->at <= now) {
            log_.line("Notification: " + it->notification.title + ": " + it->notification.message);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
