#include "run/BestRuns.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/core/Log.h"
#include "platform/replay/ReplayFile.h"
#include "platform/store/SafeFile.h"

std::filesystem::path BestRuns::fileOf(int level) const {
    // The course comes from a scene file: only its letters, digits, '-' and '_' go into the name,
    // so it can neither leave the folder nor hide the file.
    std::string name;
    for (const char c : course_)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return folder_ / ((name.empty() ? "level-" : name + "-level-") + std::to_string(level) + ".bzreplay");
}

std::optional<GhostPath> BestRuns::best(int level) const {
    std::string bytes;
    std::error_code ec;
    if (!std::filesystem::exists(fileOf(level), ec) || eng::readWholeFile(fileOf(level), bytes, eng::ReplayFile::kMaxBytes))
        return std::nullopt;
    eng::ReplayDecoded d = eng::ReplayFile::decode(bytes);
    if (!d.file)
        return std::nullopt;
    std::optional<GhostPath> path = GhostPath::decode(d.file->attachment);
    if (!path || path->level != level)
        return std::nullopt;
    return path;
}

bool BestRuns::offer(const eng::ReplayFile& recording, eng::Log& log) {
    // A run killed while it kept its best leaves the write's temporary here, up to the size of a
    // whole recording; the start's sweep covers the data folder, not this one.
    if (const int stale = eng::removeStaleTemporaries(folder_))
        log.line("Removed " + std::to_string(stale) + " unfinished best-run file(s) of an earlier run");
    std::optional<GhostPath> run = GhostPath::decode(recording.attachment);
    if (!run)
        return false;
    if (std::optional<GhostPath> kept = best(run->level); kept && !run->betterThan(*kept))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = fileOf(run->level);
    if (auto err = eng::writeFileAtomically(file, recording.encode())) {
        log.line("Best run of level " + std::to_string(run->level) + " not kept: " + err->message());
        return false;
    }
    log.line("Best run of level " + std::to_string(run->level) + " kept: score " + std::to_string(run->score) +
             (run->cleared ? ", cleared" : ", not cleared"));
    prune(file);
    return true;
}

void BestRuns::prune(const std::filesystem::path& keep) const {
    // The others, oldest first: the run just kept stays whatever the clock says.
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> others;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".bzreplay" && it->path() != keep)
            others.emplace_back(it->last_write_time(ec), it->path());
    if (others.size() + 1 <= limit_)
        return;
    std::sort(others.begin(), others.end());
    const std::size_t drop = others.size() + 1 - limit_;
    for (std::size_t i = 0; i < drop && i < others.size(); ++i)
        std::filesystem::remove(others[i].second, ec);
}
