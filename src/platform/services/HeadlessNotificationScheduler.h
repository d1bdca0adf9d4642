#pragma once

#include "platform/services/NotificationScheduler.h"

#include <vector>

namespace eng {

class Clock;
class Log;

/// Headless runs: keeps the schedule in memory and logs each one when the clock says it is due.
class HeadlessNotificationScheduler final : public NotificationScheduler {
public:
    /// clock and log must outlive the scheduler.
    HeadlessNotificationScheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}
    void schedule(const LocalNotification& notification) override;
    void update(double now) override;

private:
    struct Due {
        std::int64_t at;
        LocalNotification notification;
    };
    const Clock& clock_;
    Log& log_;
    std::vector<Due> pending_;
};

} // namespace eng
