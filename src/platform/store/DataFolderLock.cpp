/*
 * Takes an flock on a file in the data folder and keeps the descriptor open for as long as the
 * lock is held. take() opens the file, checks that it is a regular one, tries for the lock until
 * the deadline, and then writes the process id that a refused process reads through readHolder().
 * The descriptor is the lock: moving the object passes it on, and closing it gives the lock up.
 */
#include "platform/store/DataFolderLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace eng {

namespace {

std::string failure(const char* step, const std::filesystem::path& file, int code) {
    return std::string("cannot ") + step + " " + file.string() + ": " + std::strerror(code);
}

// Gives 0 for an empty file, for text without a leading number and for numbers below 1. The buffer
// is zeroed and one byte longer than the read, so strtol always meets an end.
long readHolder(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

} // namespace

DataFolderLock DataFolderLock::take(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    DataFolderLock lock;
    lock.folder_ = folder;
    const std::filesystem::path file = folder / fileName;
    bool writable = true;
    // O_NONBLOCK keeps the open from hanging if the name belongs to a pipe; the regular-file check
    // below then refuses it.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // A folder this user may only read: its lock still keeps writers with the right apart.
        writable = false;
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) {
        lock.reason_ = failure("open", file, errno);
        return lock;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        lock.reason_ = failure("lock", file, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return lock;
    }
    // The deadline is tested only after a failed try, so a wait of 0 still makes one attempt.
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        const int code = errno;
        if (code == EINTR)
            continue;
        if (code != EWOULDBLOCK) {
            lock.reason_ = failure("lock", file, code);
            ::close(fd);
            return lock;
        }
        // A tool's write holds the folder for milliseconds: worth waiting out.
        if (std::chrono::steady_clock::now() >= until) {
            lock.state_ = State::Busy;
            lock.holder_ = readHolder(fd);
            ::close(fd);
            return lock;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (writable) {
        // Written over in place, then cut: a reader meanwhile still finds a whole number first.
        const std::string text = std::to_string(static_cast<long>(getpid())) + "\n";
        // With "12345\n" in the file and process 678 taking over, the write leaves "678\n5\n",
        // which already reads as 678, and the cut to 4 bytes removes the rest.
        if (pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
            (void)!ftruncate(fd, static_cast<off_t>(text.size()));
    }
    lock.fd_ = fd;
    lock.state_ = State::Held;
    return lock;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(other.fd_), state_(other.state_), folder_(std::move(other.folder_)), holder_(other.holder_),
      reason_(std::move(other.reason_)) {
    // The source must forget the descriptor, or its destructor would close it and drop the lock
    // the new object now holds.
    other.fd_ = -1;
    other.state_ = State::Unavailable;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        state_ = other.state_;
        folder_ = std::move(other.folder_);
        holder_ = other.holder_;
        reason_ = std::move(other.reason_);
        other.fd_ = -1;
        other.state_ = State::Unavailable;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() { release(); }

void DataFolderLock::release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // A Busy object stays Busy, so its holder can still be reported.
    if (state_ == State::Held)
        state_ = State::Unavailable;
}

} // namespace eng
