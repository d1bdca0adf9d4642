/*
 * Records URLs instead of opening them, whatever their scheme.
 */
#include "platform/services/HeadlessUrlOpener.h"

#include "platform/core/Log.h"

namespace eng {

bool HeadlessUrlOpener::open(const std::string& url) {
    log_.line("Open URL: " + url);
    urls_.push_back(url);
    return true;
}

} // namespace eng
