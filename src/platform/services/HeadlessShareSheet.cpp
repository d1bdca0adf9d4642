/*
 * Records shares instead of performing them; the image path is not checked.
 */
#include "platform/services/HeadlessShareSheet.h"

#include "platform/core/Log.h"

namespace eng {

void HeadlessShareSheet::share(const std::string& text, const std::filesystem::path& image) {
    log_.line("Share: \"" + text + "\" with " + image.string());
    shared_.emplace_back(text, image);
}

} // namespace eng
