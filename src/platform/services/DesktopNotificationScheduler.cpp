/*
 * Stores notifications as database rows holding an absolute due time, and shows them from update()
 * once the wall clock reaches it. schedule() writes a row, pending() turns the rows back into
 * notifications with the delay still left, and update() deletes each due row and hands it to
 * show(). The notify-send processes that show() starts are remembered in children_ and collected
 * by later updates.
 */
#include "platform/services/DesktopNotificationScheduler.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace eng {

namespace {

// Returns the first executable match in PATH order, or an empty string, which show() takes as no
// desktop notifications. Empty PATH entries are skipped, so the current directory is not searched
// through them.
std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            continue;
        const std::string candidate = dir + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Packs a colour as 0xRRGGBBAA, clamping each channel to 0..1 and rounding to the nearest byte:
// (1, 0.5, 0, 1) gives 0xFF8000FF. The 64-bit type keeps the value positive when red fills the top
// byte.
std::int64_t colourBits(const Rgba& c) {
    auto byte = [](float v) { return static_cast<std::int64_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
    return (byte(c.r) << 24) | (byte(c.g) << 16) | (byte(c.b) << 8) | byte(c.a);
}

Rgba colourFrom(std::int64_t bits) {
    auto channel = [&](int shift) { return static_cast<float>((bits >> shift) & 0xFF) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

} // namespace

DesktopNotificationScheduler::DesktopNotificationScheduler(const std::filesystem::path& dataFolder, const Clock& clock,
                                                           Log& log, bool desktopNotify)
    : clock_(clock), log_(log),
      db_(dataFolder,
          "CREATE TABLE IF NOT EXISTS notifications(identifier INTEGER PRIMARY KEY, due INTEGER NOT NULL, "
          "title TEXT NOT NULL, message TEXT NOT NULL, ticker TEXT NOT NULL, sound INTEGER NOT NULL, "
          "vibration INTEGER NOT NULL, light INTEGER NOT NULL, small_icon TEXT NOT NULL, "
          "small_icon_colour INTEGER NOT NULL, large_icon TEXT NOT NULL);",
          log) {
    if (desktopNotify)
        notifySend_ = findOnPath("notify-send");
}

void DesktopNotificationScheduler::schedule(const LocalNotification& n) {
    // A negative delay counts as zero, so the notification is due at once.
    const std::int64_t due = clock_.unixSeconds() + std::max<std::int64_t>(0, n.delaySeconds);
    // The identifier is the primary key, so scheduling it again replaces the earlier notification
    // instead of adding a second.
    db_.run("INSERT OR REPLACE INTO notifications VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
            {static_cast<std::int64_t>(n.identifier), due, n.title, n.message, n.ticker,
             static_cast<std::int64_t>(n.sound), static_cast<std::int64_t>(n.vibration),
             static_cast<std::int64_t>(n.light), n.smallIcon, colourBits(n.smallIconColor), n.largeIcon});
    // Lets the next update() look at the table even if it already did so within this second.
    nextCheck_ = 0;
}

std::vector<LocalNotification> DesktopNotificationScheduler::pending() {
    std::vector<detail::ServiceDatabase::Row> rows;
    db_.run("SELECT identifier, due, title, message, ticker, sound, vibration, light, small_icon, "
            "small_icon_colour, large_icon FROM notifications ORDER BY due, identifier",
            {}, &rows);
    std::vector<LocalNotification> list;
    const std::int64_t now = clock_.unixSeconds();
    for (const auto& r : rows) {
        LocalNotification n;
        n.identifier = static_cast<std::int32_t>(r[0].number);
        // Overdue rows get a delay of 0, which is what update() tests for.
        n.delaySeconds = std::max<std::int64_t>(0, r[1].number - now);
        n.title = r[2].text;
        n.message = r[3].text;
        n.ticker = r[4].text;
        n.sound = r[5].number != 0;
        n.vibration = r[6].number != 0;
        n.light = r[7].number != 0;
        n.smallIcon = r[8].text;
        n.smallIconColor = colourFrom(r[9].number);
        n.largeIcon = r[10].text;
        list.push_back(std::move(n));
    }
    return list;
}

void DesktopNotificationScheduler::update(double) {
    // Collects finished notify-send processes so they don't stay behind as zombies. With WNOHANG
    // waitpid returns 0 while the child still runs; an exited child or an error drops the entry.
    // This comes before the once-a-second return, so it happens on every update.
    for (auto it = children_.begin(); it != children_.end();)
        it = ::waitpid(*it, nullptr, WNOHANG) != 0 ? children_.erase(it) : it + 1;
    // The schedule lives in the database; look at it once a wall-clock second, not every frame.
    const std::int64_t now = clock_.unixSeconds();
    if (now < nextCheck_)
        return;
    // Set before the handlers run, so that a handler calling schedule() can reset it to 0 and have
    // its notification looked at on the next update.
    nextCheck_ = now + 1;
    for (const LocalNotification& n : pending()) {
        // pending() sorts by due time, so nothing after the first one still waiting can be due.
        if (n.delaySeconds > 0)
            break;
        // The row goes before the handler runs: a handler that schedules the same identifier again
        // would otherwise have its new row deleted.
        db_.run("DELETE FROM notifications WHERE identifier = ?1", {static_cast<std::int64_t>(n.identifier)});
        show(n);
    }
}

void DesktopNotificationScheduler::show(const LocalNotification& n) {
    if (handler_)
        handler_(n);
    else
        log_.line("Notification: " + n.title + ": " + n.message);
    if (notifySend_.empty())
        return;
    // Title and message are data: after "--" notify-send takes nothing in them for an option.
    std::vector<std::string> args{"notify-send", "--app-name=" + n.title, "--", n.title, n.message};
    // argv points into the strings of args, so args must stay alive and unchanged until the spawn;
    // the list must end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, notifySend_.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
        children_.push_back(pid);
    else
        log_.line("Notification: cannot run " + notifySend_);
}

} // namespace eng
