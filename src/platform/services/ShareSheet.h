#pragma once

#include <filesystem>
#include <string>

namespace eng {

/// Shares a text with an image file. Main thread.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void share(const std::string& text, const std::filesystem::path& image) = 0;
};

} // namespace eng
