#pragma once

#include "platform/services/UrlOpener.h"

#include <vector>

namespace eng {

/// Test double: keeps every URL, in call order; answers opened. Also what headless runs use.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool opened = true;
    std::vector<std::string> urls;
    bool open(const std::string& url) override {
        urls.push_back(url);
        return opened;
    }
};

} // namespace eng
