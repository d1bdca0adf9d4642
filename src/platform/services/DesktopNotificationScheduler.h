#pragma once

#include "platform/services/NotificationScheduler.h"
#include "platform/services/detail/ServiceDatabase.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace eng {

class Clock;
class Log;

/// Keeps the schedule in the store's database; when one comes due (by the wall clock, also after a
/// restart) it goes to the in-game handler and to the desktop's notifications through notify-send
/// where that program exists (run with an argument vector, never a shell).
class DesktopNotificationScheduler final : public NotificationScheduler {
public:
    using Handler = std::function<void(const LocalNotification&)>;

    /// clock and log must outlive the scheduler. desktopNotify false keeps the desktop's
    /// notifications out of it (tests).
    DesktopNotificationScheduler(const std::filesystem::path& dataFolder, const Clock& clock, Log& log,
                                 bool desktopNotify = true);

    /// What the game shows in its own UI when one comes due; without one the title and message are logged.
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    void schedule(const LocalNotification& notification) override;
    void update(double now) override;

    /// Scheduled and not yet shown, soonest first.
    std::vector<LocalNotification> pending();

private:
    void show(const LocalNotification& n);

    const Clock& clock_;
    Log& log_;
    detail::ServiceDatabase db_;
    Handler handler_;
    std::string notifySend_; ///< path of notify-send, empty when absent or not wanted
    std::int64_t nextCheck_ = 0;
    std::vector<pid_t> children_;
};

} // namespace eng
