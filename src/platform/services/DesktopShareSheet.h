#pragma once

#include "platform/services/ShareSheet.h"

#include <functional>

namespace eng {

class Log;

/// The desktop's share: the text goes to the clipboard and the image file is revealed in the file
/// manager. Both actions are given by the application (SDL's clipboard, the URL opener on the folder).
class DesktopShareSheet final : public ShareSheet {
public:
    using SetClipboard = std::function<bool(const std::string&)>;
    using Reveal = std::function<bool(const std::filesystem::path&)>;
    /// log must outlive the service.
    DesktopShareSheet(SetClipboard setClipboard, Reveal reveal, Log& log)
        : setClipboard_(std::move(setClipboard)), reveal_(std::move(reveal)), log_(log) {}

    void share(const std::string& text, const std::filesystem::path& image) override;

private:
    SetClipboard setClipboard_;
    Reveal reveal_;
    Log& log_;
};

} // namespace eng
