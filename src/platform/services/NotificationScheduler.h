#pragma once

#include "platform/services/LocalNotification.h"

namespace eng {

/// Schedules local notifications that show when their delay has passed, also across restarts where
/// the implementation keeps them. Main thread.
class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;
    /// Earlier notifications stay scheduled; one with the same identifier is replaced.
    virtual void schedule(const LocalNotification& notification) = 0;
    /// Called once a frame with the game time in seconds; shows what has come due.
    virtual void update(double now) = 0;
};

} // namespace eng
