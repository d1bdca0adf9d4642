#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace eng {

/// The few system calls the safe file writer makes, one virtual each so tests can inject a failure
/// at any step (a full disk half way through, a failing fsync or rename). Return values and errno
/// follow the POSIX calls of the same name.
class FileOps {
public:
    virtual ~FileOps() = default;

    /// mkostemp: pathTemplate ends in "XXXXXX" and is rewritten to the created name.
    virtual int createTemporary(std::string& pathTemplate);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    /// Opens a folder read-only so it can be fsynced.
    virtual int openFolder(const std::string& path);
    /// Opens something that is there and is no file to replace (a pipe, a terminal, an open
    /// descriptor's name) for writing at its end. Does not wait for a pipe's reader: a pipe nobody
    /// reads fails with ENXIO.
    virtual int openExisting(const std::string& path);

    /// The real calls. Lives for the whole program.
    static FileOps& system();
};

} // namespace eng
