#include "platform/store/SafeFile.h"

#include "platform/store/FileOps.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace eng {

std::string FileError::message() const {
    std::string text = "cannot " + step + " " + file.string();
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

namespace {

FileError systemError(const std::filesystem::path& file, std::string step, int code) {
    return FileError{file, std::move(step), std::strerror(code), code};
}

// Where a write to a path goes, and whether it goes straight in instead of replacing a file:
// an open descriptor's name (/dev/stdout, /dev/fd/1: links into /proc) and whatever is no
// regular file (a pipe, a terminal, a device) are written into; replacing them would take them
// from whoever reads them. Other links are followed, so the link stays and the file it names,
// or the one a dangling link names, is replaced.
struct Destination {
    std::filesystem::path path;
    bool straight = false;
};

Destination destinationOf(const std::filesystem::path& asked) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path at = asked;
    for (int hop = 0; hop < 40; ++hop) {
        // The folder's own links resolved first, so /dev/fd/1 shows as /proc's.
        if (fs::path folder = fs::canonical(at.has_parent_path() ? at.parent_path() : fs::path("."), ec); !ec)
            at = folder / at.filename();
        if (at.string().rfind("/proc/", 0) == 0)
            return {at, true};
        if (!fs::is_symlink(fs::symlink_status(at, ec)))
            break;
        fs::path to = fs::read_symlink(at, ec);
        if (ec)
            break;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    const fs::file_status st = fs::status(at, ec);
    return {at, !ec && fs::exists(st) && !fs::is_regular_file(st) && !fs::is_directory(st)};
}

std::optional<FileError> writeAll(const std::filesystem::path& path, int fd, std::string_view bytes, FileOps& ops) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ops.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError(path, "write", errno);
        }
        if (n == 0)
            return systemError(path, "write", ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

} // namespace

std::optional<FileError> writeFileAtomically(const std::filesystem::path& asked, std::string_view bytes,
                                             FileOps& ops) {
    if (asked.filename().empty())
        return FileError{asked, "create temporary", "path names no file", 0};
    const Destination to = destinationOf(asked);
    const std::filesystem::path& path = to.path;
    if (to.straight) {
        const int fd = ops.openExisting(path.string());
        if (fd < 0)
            return systemError(asked, "open", errno);
        std::optional<FileError> err = writeAll(asked, fd, bytes, ops);
        if (ops.close(fd) != 0 && !err)
            err = systemError(asked, "close", errno);
        return err;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Same folder as the target so the rename never crosses file systems.
    std::string name = ".";
    name.append(path.filename().string()).append(".tmp-XXXXXX");
    std::string temp = (folder / name).string();
    const int fd = ops.createTemporary(temp);
    if (fd < 0)
        return systemError(asked, "create temporary", errno);

    auto discard = [&](bool open) {
        if (open)
            ops.close(fd);
        ops.unlink(temp);
    };
    auto fail = [&](std::string step, int code, bool open) -> std::optional<FileError> {
        discard(open);
        return systemError(asked, std::move(step), code);
    };

    // Keep the old file's permissions; mkostemp makes the temporary owner-only.
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);

    if (auto err = writeAll(asked, fd, bytes, ops)) {
        discard(true);
        return err;
    }
    if (ops.fsync(fd) != 0)
        return fail("flush", errno, true);
    if (ops.close(fd) != 0)
        return fail("close", errno, false);
    if (ops.rename(temp, path.string()) != 0)
        return fail("rename", errno, false);

    const int dirFd = ops.openFolder(folder.string());
    if (dirFd < 0)
        return systemError(asked, "sync folder", errno);
    const int synced = ops.fsync(dirFd);
    const int code = errno;
    ops.close(dirFd);
    if (synced != 0)
        return systemError(asked, "sync folder", code);
    return std::nullopt;
}

std::optional<FileError> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return writeFileAtomically(path, bytes, FileOps::system());
}

std::optional<FileError> writeFileAtomically(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> bytes) {
    return writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), FileOps::system());
}

namespace {
// The name writeFileAtomically gives its temporary: "." + target + ".tmp-" + mkostemp's six letters.
bool isTemporaryName(const std::string& name) {
    constexpr std::string_view mark = ".tmp-";
    constexpr std::size_t letters = 6;
    if (name.size() < 1 + 1 + mark.size() + letters || name[0] != '.')
        return false;
    const std::size_t at = name.size() - letters - mark.size();
    if (name.compare(at, mark.size(), mark) != 0)
        return false;
    for (std::size_t i = name.size() - letters; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}
} // namespace

int removeStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds olderThan) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return 0;
    const auto now = std::filesystem::file_time_type::clock::now();
    int removed = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code fileEc;
        if (!isTemporaryName(it->path().filename().string()) || !it->is_regular_file(fileEc))
            continue;
        const auto changed = it->last_write_time(fileEc);
        if (fileEc || now - changed < olderThan)
            continue;
        if (std::filesystem::remove(it->path(), fileEc))
            ++removed;
    }
    return removed;
}

std::optional<FileError> readWholeFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes) {
    // A folder opens as a stream of no end: it would be reported as too large.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return systemError(path, "read", EISDIR);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return systemError(path, "open", errno ? errno : ENOENT);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return FileError{path, "read", "cannot tell its size", 0};
    if (static_cast<std::uint64_t>(size) > maxBytes)
        return FileError{path, "read", "file is larger than " + std::to_string(maxBytes) + " bytes", 0};
    in.seekg(0, std::ios::beg);
    out.assign(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !in.read(out.data(), size))
        return FileError{path, "read", "short read", 0};
    return std::nullopt;
}

} // namespace eng
