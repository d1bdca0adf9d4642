// Start to first frame: from the moment a program is started to the return of its first buffer
// swap, on SDL's offscreen driver, for the game and for an empty SDL2 + GL program side by side
// (runs alternate, so both see the same machine). The swap is caught by a small preloaded
// library; the clock starts just before the fork.
//
//   startup_bench [--runs N] [--game PATH] [--assets DIR]
//
// The game starts as a returning player (a data folder one run old) and, on a second line, as a
// fresh install (an empty data folder each run). The game logs how far from main each phase of
// its start ended; the returning player's phases are printed as medians, with the time before
// main (start to first swap, less the game's own main to first swap).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "PreloadRun.h"

namespace fs = std::filesystem;

namespace {

// Milliseconds from fork to the first swap, or a negative value when the program failed.
double startOnce(const std::vector<std::string>& argv, const fs::path& mark) {
    long long t0 = 0;
    long long t1 = runPreloaded(argv, BLITZORB_SWAP_MARK, "STARTUP_MARK_FILE", mark, &t0);
    if (t1 < 0)
        return -1;
    return static_cast<double>(t1 - t0) / 1e6;
}

// Milliseconds from main to the end of each start phase, as the game's log line has them; the
// World is built, the game set up and its first scene loaded on a thread beside the window and
// the renderer, and then the heap's room for the start faulted in on another.
constexpr int kPhases = 10;
const char* const kPhaseNames[kPhases] = {"options parsed", "window made", "renderer made",
                                          "World built in (beside them)", "game set up (beside them)",
                                          "scene loaded (beside them)", "heap room faulted in (beside)",
                                          "all ready", "first frame done", "first swap"};
constexpr bool kBeside[kPhases] = {false, false, false, true, true, true, true, false, false, false};

// The last start-phase line in a data folder's log; false when there is none.
bool lastPhases(const fs::path& data, double out[kPhases]) {
    std::ifstream in(data / "log.txt");
    std::string line, last;
    while (std::getline(in, line))
        if (line.rfind("Start-up, ms from main:", 0) == 0)
            last = line;
    return !last.empty() &&
           std::sscanf(last.c_str(),
                       "Start-up, ms from main: options %lf, window %lf, renderer %lf (beside them: world built in "
                       "%lf, game set up at %lf, scene loaded at %lf, heap room faulted in at %lf; all ready at "
                       "%lf), first frame %lf, first swap %lf",
                       &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                       &out[9]) == kPhases;
}

struct Summary {
    double min = 0, median = 0;
};

Summary summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string game = BLITZORB_GAME, assets;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--game" && i + 1 < argc)
            game = argv[++i];
        else if (a == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--game PATH] [--assets DIR]\n");
            return 2;
        }
    }
    fs::path work = fs::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    fs::path mark = work / "mark";
    fs::path returning = work / "returning";

    auto gameArgs = [&](const fs::path& data) {
        std::vector<std::string> a{game, "--offscreen", "--frames", "1", "--data-dir", data.string()};
        if (!assets.empty()) {
            a.push_back("--assets");
            a.push_back(assets);
        }
        return a;
    };
    const std::vector<std::string> emptyArgs{BLITZORB_EMPTY_GL_APP};

    // One untimed start of each: the files are in the cache and the returning player has a store.
    if (startOnce(gameArgs(returning), mark) < 0 || startOnce(emptyArgs, mark) < 0) {
        std::fprintf(stderr, "a program did not reach its first frame (%s, %s)\n", game.c_str(), BLITZORB_EMPTY_GL_APP);
        fs::remove_all(work);
        return 1;
    }
    std::vector<double> empty, warm, fresh;
    std::vector<double> phases[kPhases + 1]; // the game's, then the time before main
    for (int i = 0; i < runs; ++i) {
        double e = startOnce(emptyArgs, mark);
        double w = startOnce(gameArgs(returning), mark);
        fs::path freshData = work / ("fresh-" + std::to_string(i));
        double f = startOnce(gameArgs(freshData), mark);
        fs::remove_all(freshData);
        if (e < 0 || w < 0 || f < 0) {
            std::fprintf(stderr, "a start failed in run %d\n", i + 1);
            fs::remove_all(work);
            return 1;
        }
        empty.push_back(e);
        warm.push_back(w);
        fresh.push_back(f);
        double p[kPhases];
        if (lastPhases(returning, p)) {
            for (int k = 0; k < kPhases; ++k)
                phases[k].push_back(p[k]);
            phases[kPhases].push_back(w - p[kPhases - 1]);
        }
    }
    fs::remove_all(work);
    Summary se = summarise(empty), sw = summarise(warm), sf = summarise(fresh);
    std::printf("%d runs each, milliseconds from start to the first buffer swap (offscreen)\n", runs);
    std::printf("%-34s %9s %9s\n", "", "min", "median");
    std::printf("%-34s %9.1f %9.1f\n", "empty SDL2 + GL app", se.min, se.median);
    std::printf("%-34s %9.1f %9.1f\n", "game, returning player", sw.min, sw.median);
    std::printf("%-34s %9.1f %9.1f\n", "game, fresh install", sf.min, sf.median);
    if (phases[0].size() == empty.size()) {
        std::printf("where the returning player's start goes (median, ms):\n");
        std::printf("  %-36s %9.1f\n", "before main", summarise(phases[kPhases]).median);
        double previous = 0;
        for (int k = 0; k < kPhases; ++k) {
            double at = summarise(phases[k]).median;
            if (kBeside[k]) {
                std::printf("  %-36s %9.1f\n", kPhaseNames[k], at);
                continue;
            }
            std::printf("  %-36s %9.1f  (+%.1f)\n", kPhaseNames[k], at, at - previous);
            previous = at;
        }
    } else {
        std::printf("the game logged no start phases\n");
    }
    std::printf("start to first frame: game %.1f ms, empty SDL2 + GL app %.1f ms, ratio %.2f\n", sw.median,
                se.median, sw.median / se.median);
    std::printf("start to first frame, fresh install: game %.1f ms, empty SDL2 + GL app %.1f ms, ratio %.2f\n",
                sf.median, se.median, sf.median / se.median);
    return 0;
}
