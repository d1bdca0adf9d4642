/*
 * Decides whether a relative content path may be opened under an asset folder. It tests for
 * existence first, then resolves symbolic links and requires the real location to be a regular
 * file below the real folder.
 */
#include "platform/data/detail/ContentPath.h"

#include <algorithm>

namespace eng::detail {

namespace fs = std::filesystem;

namespace {

// Compares whole path elements, not characters, so /a/assets2/x does not count as inside
// /a/assets. Both paths must be canonical already.
bool within(const fs::path& folder, const fs::path& file) {
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return f == folder.end();
}

const char* kindText(fs::file_type type) {
    switch (type) {
    case fs::file_type::fifo: return "is a FIFO, not a regular file";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device, not a regular file";
    case fs::file_type::directory: return "is a folder, not a regular file";
    case fs::file_type::socket: return "is a socket, not a regular file";
    default: return "is not a regular file";
    }
}

} // namespace

ContentPath resolveContentPath(const fs::path& folder, const fs::path& relative) {
    ContentPath r;
    fs::path full = folder / relative;
    std::error_code ec;
    // Looks at the link itself without following it, so a dangling link counts as present and gets
    // its own message below.
    fs::file_status own = fs::symlink_status(full, ec);
    if (ec || !fs::exists(own)) {
        r.missing = true;
        return r;
    }
    // The folder is resolved too; if it were itself reached through a link, its files would
    // otherwise seem to lie outside it.
    fs::path root = fs::canonical(folder, ec);
    if (ec) {
        r.missing = true;
        return r;
    }
    fs::path resolved = fs::canonical(full, ec);
    if (ec) {
        r.problem = "is a symbolic link to nothing";
        return r;
    }
    // Content may link within its folders, never out of them: a link to elsewhere would let a
    // content folder read any file the player can.
    if (!within(root, resolved)) {
        r.problem = "leads out of the asset folder (through a symbolic link)";
        return r;
    }
    fs::file_status target = fs::status(resolved, ec);
    if (ec || !fs::is_regular_file(target)) {
        r.problem = kindText(ec ? fs::file_type::unknown : target.type());
        return r;
    }
    r.file = full;
    return r;
}

} // namespace eng::detail
