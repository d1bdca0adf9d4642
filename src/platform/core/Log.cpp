/*
 * Sends each line to memory, stderr and an optional file under one mutex, which also guards the
 * settings that steer them. Searches see only the lines still in memory, so one dropped by the
 * limit no longer counts.
 */
#include "Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

void Log::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(text);
    // Dropping a block of old lines at a time keeps each line's cost constant.
    if (memoryLimit_ > 0 && lines_.size() >= 2 * memoryLimit_)
        lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(memoryLimit_));
    if (!quiet_) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_.is_open()) {
        file_ << text << '\n';
        // Flushed on every line so that a later crash does not lose text still in the stream's
        // buffer.
        file_.flush();
    }
}

bool Log::openFile(const std::filesystem::path& path, std::uintmax_t rotateAtBytes) {
    std::lock_guard lock(mutex_);
    if (file_.is_open())
        file_.close();
    if (path.empty())
        return true;
    std::error_code ec;
    if (rotateAtBytes > 0) {
        // A file that does not exist yet sets ec, which skips the rename; the open below then
        // creates it.
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size >= rotateAtBytes) {
            std::filesystem::path old = path;
            // The old extension is kept at the end: game.log becomes game.old.log.
            old.replace_extension(".old" + path.extension().string());
            // A failed rename only means the file goes on growing: appending still works.
            std::filesystem::rename(path, old, ec);
        }
    }
    file_.open(path, std::ios::app);
    return file_.is_open();
}

void Log::setMemoryLimit(std::size_t lines) {
    std::lock_guard lock(mutex_);
    memoryLimit_ = lines;
    // Cuts to the limit at once, while line() waits for twice as many: with a limit of 100 it cuts
    // back to 100 on reaching 200.
    if (memoryLimit_ > 0 && lines_.size() > memoryLimit_)
        lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(memoryLimit_));
}

void Log::setQuiet(bool quiet) {
    std::lock_guard lock(mutex_);
    quiet_ = quiet;
}

bool Log::contains(std::string_view text) const { return count(text) > 0; }

int Log::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), text));
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace eng
