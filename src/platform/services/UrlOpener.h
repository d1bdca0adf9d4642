#pragma once

#include <string>

namespace eng {

/// Opens a URL outside the game. Main thread.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Returns whether it was handed to something that opens it; failures are logged, never shown.
    virtual bool open(const std::string& url) = 0;
};

} // namespace eng
