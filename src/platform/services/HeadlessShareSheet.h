#pragma once

#include "platform/services/ShareSheet.h"

#include <utility>
#include <vector>

namespace eng {

class Log;

/// Headless runs: keeps every share, in call order, and logs it.
class HeadlessShareSheet final : public ShareSheet {
public:
    /// log must outlive the sheet.
    explicit HeadlessShareSheet(Log& log) : log_(log) {}
    void share(const std::string& text, const std::filesystem::path& image) override;
    const std::vector<std::pair<std::string, std::filesystem::path>>& shared() const { return shared_; }

private:
    Log& log_;
    std::vector<std::pair<std::string, std::filesystem::path>> shared_;
};

} // namespace eng
