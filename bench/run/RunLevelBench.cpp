// A headless run of one level played by the auto-player, timed frame by frame: how many game
// seconds one wall second simulates, what a frame costs (median, 99th percentile, worst) and how
// many heap allocations a frame makes.
// Usage: run_level_bench [LEVEL [SEED]] (default level 50, seed 5).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "HeapCount.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneFiles.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/services/HeadlessRewardedVideo.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "progress/GameManager.h"
#include "progress/StoredKeys.h"
#include "run/AutoPlayer.h"
#include "run/RunComponents.h"
#include "run/RunOutcome.h"

// Loads the real run scene into a headless world, lets the auto-player play one level and gathers
// the time and allocations of each frame from the start of the run to its outcome, then prints the
// figures. The store and the level must be in place before the scene loads. Returns 1 when set-up
// fails or the level is not cleared.
int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 50;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 5;
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("run-level-bench-" + std::to_string(getpid()));
    // Process ids are reused, so a folder left by an earlier run could have this name; its saved
    // progress would change the level played.
    fs::remove_all(data);
    fs::create_directories(data);

    int code = 0;
    {
        // Each frame advances by the same 1/60 s however long it took to compute, so the run can
        // go faster than real time and does not depend on the machine's speed.
        eng::World world({.seed = seed, .fixedFrameDelta = 1.0 / 60.0, .logToStderr = false});
        auto& store = world.provide(std::make_unique<eng::KeyValueStore>(data, world.log()));
        store.setInt(StoredKeys::ItsLeveln, level);
        world.provide<eng::RewardedVideo>(std::make_unique<eng::HeadlessRewardedVideo>(
            *eng::HeadlessRewardedVideo::parseMode("ready"), world.log()));
        eng::ComponentRegistry registry;
        eng::Application::registerEngineComponents(registry);
        registerRunComponents(registry);
        // As the headless program: the scene's cameras, UI and sounds run, with nothing drawn or heard.
        world.system<eng::RenderSystem>().setScreenSize(1280, 720);
        world.system<eng::UiSystem>();
        world.system<eng::AudioSystem>();
        if (!eng::installContent(world, BLITZORB_ASSETS_DIR, registry).empty()) {
            std::fprintf(stderr, "the scene list could not be read\n");
            return 1;
        }
        // Looks up the library that installContent provided, so it has to come after that call.
        world.find<eng::ContentLibrary>()->addAssetRoot(BLITZORB_GENERATED_DIR); // the sounds
        GameManager::UseStore(&store);
        // The player's object is made before the scene is loaded, and is marked to survive loads
        // so that the change of scene does not remove it.
        eng::GameObject& holder = world.createObject("AutoPlayer");
        world.dontDestroyOnLoad(holder);
        AutoPlayer& player = holder.addComponent<AutoPlayer>();
        world.loadScene("Run");
        // The load is carried out here, outside the timed loop, and its result checked. The world
        // does not log to stderr, so on failure its log lines are printed by hand.
        if (!world.applySceneLoad()) {
            std::fprintf(stderr, "the run scene could not be loaded:\n");
            for (const auto& line : world.log().lines())
                std::fprintf(stderr, "%s\n", line.c_str());
            return 1;
        }

        using clock = std::chrono::steady_clock;
        std::vector<double> costs; // microseconds per frame of the run
        std::vector<size_t> allocs; // heap allocations per frame of the run
        // 36000 frames, ten minutes at 60 frames a second, so a run that never ends still stops.
        const int cap = 60 * 60 * 10;
        // Negative means that no run has begun yet.
        double startGame = -1;
        double worstCost = 0, worstAt = 0; // the dearest frame, and when in the run it came
        for (int i = 0; i < cap; ++i) {
            // Both counter readings lie outside the clock readings, and the vectors grow only
            // after the second one, so the bench's own allocations are not charged to a frame.
            const size_t before = heapAllocations();
            auto t0 = clock::now();
            world.frame();
            auto t1 = clock::now();
            const size_t made = heapAllocations() - before;
            if (player.playedRuns().empty())
                continue; // the start screen before the press
            // Taken at the end of the first counted frame, so if that frame is the dearest it is
            // reported at 0 s into the run.
            if (startGame < 0)
                startGame = world.time().timeAsDouble();
            costs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            allocs.push_back(made);
            if (costs.back() > worstCost) {
                worstCost = costs.back();
                worstAt = world.time().timeAsDouble() - startGame;
            }
            // The outcome alone: currentRun() also reads the coins from the store.
            if (player.playedRuns().back().outcome != RunOutcome::Running)
                break;
        }
        AutoPlayer::Run run = player.currentRun();
        // A run that was lost or cut off still prints its figures below; only the exit code and
        // the message differ. The test for empty costs covers a run that never began.
        if (costs.empty() || run.outcome != RunOutcome::Cleared) {
            std::fprintf(stderr, "level %d was not cleared (%s)\n", level, outcomeName(run.outcome));
            code = 1;
        }
        double wall = 0;
        for (double c : costs)
            wall += c;
        wall /= 1e6;
        // startGame is still -1 if no run began; the maximum turns that into 0, so the world's
        // whole time is used.
        double game = world.time().timeAsDouble() - std::max(0.0, startGame);
        std::vector<double> sorted = costs;
        std::sort(sorted.begin(), sorted.end());
        // Cuts the index down and caps it at the last element: of 5000 frames, the median is the
        // element at 2500 and p99 the one at 4950.
        auto pct = [&](double p) {
            return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
        };
        std::printf("level %d seed %llu: %s, score %d, %d jumps, %d revives\n", level,
                    static_cast<unsigned long long>(seed), outcomeName(run.outcome), run.score, run.jumps, run.revives);
        std::printf("frames %zu, game %.2f s, wall %.3f s: %.1f game seconds per wall second\n", costs.size(), game,
                    wall, wall > 0 ? game / wall : 0.0);
        // Sorted in place, so from here on allocs no longer matches costs frame by frame. The
        // median and the maximum are then read by position.
        std::sort(allocs.begin(), allocs.end());
        std::printf("frame cost: median %.1f us, p99 %.1f us, worst %.1f us at %.2f s into the run\n", pct(0.5),
                    pct(0.99), worstCost, worstAt);
        std::printf("auto-player plans: %d in %zu frames\n", player.plansMade(), costs.size());
        std::printf("allocations per frame: median %zu, max %zu\n", allocs.empty() ? size_t{0} : allocs[allocs.size() / 2],
                    allocs.empty() ? size_t{0} : allocs.back());
    }
    // The world and its store are destroyed by now, so nothing still writes to the folder.
    fs::remove_all(data);
    return code;
}
