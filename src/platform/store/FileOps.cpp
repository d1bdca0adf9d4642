/*
 * Forwards each file operation to the system call behind it and leaves the return value and errno
 * to the caller. The descriptors it opens are close-on-exec, so programs started later do not
 * inherit them.
 */
#include "platform/store/FileOps.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace eng {

// The call writes the chosen name into the string's own buffer, so pathTemplate holds the real
// path afterwards.
int FileOps::createTemporary(std::string& pathTemplate) { return ::mkostemp(pathTemplate.data(), O_CLOEXEC); }

ssize_t FileOps::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int FileOps::fsync(int fd) { return ::fsync(fd); }

int FileOps::close(int fd) { return ::close(fd); }

int FileOps::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }

int FileOps::unlink(const std::string& path) { return ::unlink(path.c_str()); }

int FileOps::openFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

int FileOps::openExisting(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    // Non-blocking only to open: a slow reader then makes writes wait, as it should.
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FileOps& FileOps::system() {
    // Created on first use, and the language makes that initialization thread-safe.
    static FileOps ops;
    return ops;
}

} // namespace eng
