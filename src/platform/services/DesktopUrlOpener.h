#pragma once

#include "platform/services/UrlOpener.h"

#include <functional>
#include <set>

namespace eng {

class Log;

/// Opens http, https, mailto and file URLs through the function the application gives (SDL's URL
/// opening); other schemes (a phone store's "market:" links) are logged and dropped.
class DesktopUrlOpener final : public UrlOpener {
public:
    using Open = std::function<bool(const std::string&)>;
    /// log must outlive the service.
    DesktopUrlOpener(Open open, Log& log) : open_(std::move(open)), log_(log) {}
    bool open(const std::string& url) override;

private:
    Open open_;
    Log& log_;
};

} // namespace eng
