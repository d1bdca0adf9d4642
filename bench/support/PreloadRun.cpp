/*
 * Forks a child that silences its output, sets its environment and becomes the program, while the
 * parent waits for it to end and then parses the file. The variables are set after the fork, so
 * the caller's own environment stays unchanged.
 */
#include "PreloadRun.h"

#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// The clock the swap mark stamps with.
long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

long long runPreloaded(const std::vector<std::string>& argv, const char* preload, const char* fileVariable,
                       const std::filesystem::path& file, long long* startedNs) {
    // A number left by an earlier run would otherwise pass for this one's.
    std::filesystem::remove(file);
    if (startedNs)
        *startedNs = monotonicNs();
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LD_PRELOAD", preload, 1);
        setenv(fileVariable, file.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv fails; _exit skips the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(file);
    long long value = 0;
    if (!(in >> value) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return value;
}
