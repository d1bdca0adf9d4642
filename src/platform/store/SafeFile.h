#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace eng {

class FileOps;

/// What went wrong with a file: which file, at which step, and the system's reason.
struct FileError {
    std::filesystem::path file;
    std::string step;   ///< "create temporary", "write", "flush", "close", "rename", "sync folder", "open", "read"
    std::string reason; ///< the system's text for the error
    int code = 0;       ///< errno, 0 when not from the system

    /// One line for the log: "cannot <step> <file>: <reason>".
    std::string message() const;
};

/// Replaces path with bytes so that a crash or a failure at any point leaves either the old file or
/// the new one, never a mix: temporary file in the same folder, write, fsync, rename over the old,
/// fsync the folder. Returns the first error; on an error before the rename the old file is untouched
/// and the temporary is removed. An error at "sync folder" means the new file is in place but its
/// durability across a power loss is not known. A link is followed: the link stays and the file it
/// names is replaced. What is no file to replace (a pipe, a terminal, an open descriptor's name
/// such as /dev/stdout) is written straight into, at its end, instead; a pipe nobody reads is an
/// error, not a wait. Errors name path as given. Blocks on disk I/O; any thread.
std::optional<FileError> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                             FileOps& ops);
std::optional<FileError> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
std::optional<FileError> writeFileAtomically(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> bytes);

/// Removes from folder the temporaries writeFileAtomically leaves when the process is killed in the
/// middle of a write (".<name>.tmp-XXXXXX"), once unchanged for olderThan: a write in progress in
/// another process has a temporary a few milliseconds old. Only folder itself, not its subfolders:
/// whoever writes into a folder of its own sweeps it. Returns how many went.
int removeStaleTemporaries(const std::filesystem::path& folder,
                           std::chrono::seconds olderThan = std::chrono::minutes(10));

/// Reads a whole file into out (replacing its content). Refuses files larger than maxBytes.
std::optional<FileError> readWholeFile(const std::filesystem::path& path, std::string& out,
                                       std::size_t maxBytes = std::size_t{256} << 20);

} // namespace eng
