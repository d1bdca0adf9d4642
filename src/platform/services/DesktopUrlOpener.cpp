/*
 * Lets a URL through to the application's opener only if its scheme is on a short list, and logs
 * each refusal or failure.
 */
#include "platform/services/DesktopUrlOpener.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>

namespace eng {

bool DesktopUrlOpener::open(const std::string& url) {
    const auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::set<std::string> known{"http", "https", "mailto", "file"};
    if (!known.contains(scheme)) {
        log_.line("Cannot open URL " + url + ": the desktop has nothing for \"" + scheme + ":\" links");
        return false;
    }
    if (!open_ || !open_(url)) {
        log_.line("Cannot open URL " + url);
        return false;
    }
    return true;
}

} // namespace eng
