#include "Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

void Log::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(text);
    if (!quiet_) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_.is_open()) {
        file_ << text << '\n';
        file_.flush();
    }
}

bool Log::openFile(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    if (file_.is_open())
        file_.close();
    if (path.empty())
        return true;
    file_.open(path, std::ios::app);
    return file_.is_open();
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
