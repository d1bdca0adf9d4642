/*
 * Shares in two independent steps, text first and then image; a failed or unset clipboard is
 * logged and doesn't stop the image.
 */
#include "platform/services/DesktopShareSheet.h"

#include "platform/core/Log.h"

namespace eng {

void DesktopShareSheet::share(const std::string& text, const std::filesystem::path& image) {
    if (!setClipboard_ || !setClipboard_(text))
        log_.line("Share: cannot put the text on the clipboard");
    // With an error code, exists reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (image.empty() || !std::filesystem::exists(image, ec)) {
        log_.line("Share: no image at " + image.string());
        return;
    }
    if (!reveal_ || !reveal_(image))
        log_.line("Share: image saved at " + image.string());
}

} // namespace eng
