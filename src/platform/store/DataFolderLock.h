#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace eng {

/// One writer at a time on a data folder: an advisory lock (flock) on a lock file that stays in
/// the folder. The operating system drops the lock with the process that holds it, however that
/// process ends, so a crash or a kill never leaves the folder locked. Whoever would write the
/// folder takes it first and leaves the folder alone while another process holds it; readers need
/// none. The holder writes its process id into the file, for the refused one's message. The lock
/// file is not handed to programs the holder starts. Any thread; one object at a time.
class DataFolderLock {
public:
    /// File name of the lock file inside the data folder.
    static constexpr const char* fileName = "lock";

    enum class State {
        Held,        ///< this object holds the lock
        Busy,        ///< another process (or another open of the file) holds it
        Unavailable, ///< no lock could be taken (no lock file, or the file system has no locks)
    };

    /// Tries to take the lock on folder (which must exist) for up to `wait`, creating the lock
    /// file when it is missing. A refused take writes nothing.
    static DataFolderLock take(const std::filesystem::path& folder,
                               std::chrono::milliseconds wait = std::chrono::milliseconds(500));

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    /// Gives the lock up; the file stays.
    ~DataFolderLock();

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    const std::filesystem::path& folder() const { return folder_; }
    /// Busy: the holder's process id as it wrote it; 0 when the file does not say.
    long holder() const { return holder_; }
    /// Unavailable: why, as "cannot <step> <lock file>: <reason>".
    const std::string& reason() const { return reason_; }

    /// Gives the lock up now (the file stays); the state becomes Unavailable.
    void release();

private:
    DataFolderLock() = default;

    int fd_ = -1;
    State state_ = State::Unavailable;
    std::filesystem::path folder_;
    long holder_ = 0;
    std::string reason_;
};

} // namespace eng
