#pragma once

#include "platform/services/NotificationScheduler.h"

#include <vector>

namespace eng {

/// Test double: keeps every scheduled notification, in call order.
class RecordingNotificationScheduler final : public NotificationScheduler {
public:
    std::vector<LocalNotification> scheduled;
    void schedule(const LocalNotification& notification) override { scheduled.push_back(notification); }
    void update(double) override {}
};

} // namespace eng
