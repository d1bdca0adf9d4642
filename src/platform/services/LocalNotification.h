#pragma once

#include "platform/core/Rgba.h"

#include <cstdint>
#include <string>

namespace eng {

/// Everything a local notification carries.
struct LocalNotification {
    std::int32_t identifier = 0;
    std::int64_t delaySeconds = 0; ///< from the moment it is scheduled, wall-clock time
    std::string title;
    std::string message;
    std::string ticker;
    bool sound = true;
    bool vibration = true;
    bool light = true;
    std::string smallIcon; ///< an icon name of the scheduler ("bell") or an application resource
    Rgba smallIconColor;
    std::string largeIcon; ///< an application resource name ("app_icon")
};

} // namespace eng
