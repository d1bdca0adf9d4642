/*
 * Both public functions use one formatter, which cuts ticks down to whole seconds and splits those
 * into parts; they differ only in the hour padding when no days are shown.
 */
#include "hop/CountdownText.h"

#include <cstdio>

#include "platform/core/Clock.h"

std::string CountdownText::gameplay(std::int64_t ticks) { return format(ticks, false); }

std::string CountdownText::panel(std::int64_t ticks) { return format(ticks, true); }

std::string CountdownText::format(std::int64_t ticks, bool padHours) {
    const std::int64_t total = ticks > 0 ? ticks / eng::Clock::kTicksPerSecond : 0;
    // A total of 93784 s splits into 1, 2, 3 and 4 and prints as "1.02:03:04" on both screens.
    const long long days = total / 86400;
    const int h = static_cast<int>(total / 3600 % 24);
    const int m = static_cast<int>(total / 60 % 60);
    const int s = static_cast<int>(total % 60);
    char text[48];
    if (days > 0)
        std::snprintf(text, sizeof text, "%lld.%02d:%02d:%02d", days, h, m, s);
    else if (padHours)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
    else
        std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, s);
    return text;
}
