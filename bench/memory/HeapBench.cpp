// Peak heap of the game: the most memory held through malloc and its kin at once (the GL driver's
// and every library's allocations included; mmap not), counted by a small preloaded library, in a
// headless run and in a windowed one on SDL's offscreen driver, both played by the auto-player.
//
//   heap_bench [--seconds S] [--game PATH]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "PreloadRun.h"

namespace fs = std::filesystem;

namespace {

// Bytes at the peak, or a negative value when the program failed.
double peakOf(const std::vector<std::string>& argv, const fs::path& out) {
    return static_cast<double>(runPreloaded(argv, BLITZORB_HEAP_PEAK, "HEAP_PEAK_FILE", out));
}

} // namespace

int main(int argc, char** argv) {
    std::string game = BLITZORB_GAME, seconds = "60";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = argv[++i];
        else if (a == "--game" && i + 1 < argc)
            game = argv[++i];
        else {
            std::fprintf(stderr, "usage: heap_bench [--seconds S] [--game PATH]\n");
            return 2;
        }
    }
    fs::path work = fs::temp_directory_path() / ("heap-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    fs::path out = work / "peak";
    auto run = [&](const char* mode, const char* data) {
        return peakOf({game, mode, "--autoplay", "--autoplay-runs", "100", "--seconds", seconds, "--data-dir",
                       (work / data).string()},
                      out);
    };
    double headless = run("--headless", "headless");
    double windowed = run("--offscreen", "windowed");
    double empty = peakOf({BLITZORB_EMPTY_GL_APP}, out);
    fs::remove_all(work);
    if (headless < 0 || windowed < 0 || empty < 0) {
        std::fprintf(stderr, "a run failed (%s)\n", game.c_str());
        return 1;
    }
    const double mb = 1024.0 * 1024.0;
    std::printf("peak heap, headless run (%s game s, auto-player): %.1f MB\n", seconds.c_str(), headless / mb);
    std::printf("peak heap, windowed run (offscreen, %s game s, auto-player): %.1f MB (empty SDL2 + GL app: %.1f MB)\n",
                seconds.c_str(), windowed / mb, empty / mb);
    return 0;
}
