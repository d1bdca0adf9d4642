#pragma once

#include "platform/services/ShareSheet.h"

#include <utility>
#include <vector>

namespace eng {

/// Test double: keeps every share, in call order. Also what headless runs use.
class RecordingShareSheet final : public ShareSheet {
public:
    std::vector<std::pair<std::string, std::filesystem::path>> shared;
    void share(const std::string& text, const std::filesystem::path& image) override { shared.emplace_back(text, image); }
};

} // namespace eng
