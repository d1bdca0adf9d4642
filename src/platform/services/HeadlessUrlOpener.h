#pragma once

#include "platform/services/UrlOpener.h"

#include <vector>

namespace eng {

class Log;

/// Headless runs: keeps every URL, in call order, logs it and answers opened.
class HeadlessUrlOpener final : public UrlOpener {
public:
    /// log must outlive the opener.
    explicit HeadlessUrlOpener(Log& log) : log_(log) {}
    bool open(const std::string& url) override;
    const std::vector<std::string>& urls() const { return urls_; }

private:
    Log& log_;
    std::vector<std::string> urls_;
};

} // namespace eng
