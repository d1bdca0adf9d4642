// One colour-hop game played headless by its auto-player up to the target score: the frame cost
// and, above all, the heap allocations of the game's steady state (cubes and gems recycled, no
// object made or destroyed), per frame and per recycled row.
// Usage: hop_play_bench [SEED [TARGET]] (default seed 3, target 60).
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

#include "hop/CubeController.h"
#include "hop/FreeGiftController.h"
#include "hop/HopAutoPlayer.h"
#include "hop/HopComponents.h"
#include "hop/PlayerController_hop.h"
#include "HeapCount.h"
#include "platform/app/Application.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneFiles.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/PersistentDataFolder.h"
#include "platform/ui/UiSystem.h"
#include "progress/ProgressComponents.h"

// Sets up a world with its stores, components and content, loads the game scene with an
// auto-player in it, then runs frames one by one, timing each and counting its heap allocations.
// Frame costs cover all play before game over, while the allocation figures cover only a window of
// scores. The exit code is 1 when setup fails or the game does not end the way the auto-player
// intends.
int main(int argc, char** argv) {
    const uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3;
    // The counted window opens at score 10, so a target of 10 or less leaves the allocation
    // figures empty.
    const int target = argc > 2 ? std::atoi(argv[2]) : 60;
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("hop-play-bench-" + std::to_string(getpid()));
    // Clears anything left by an earlier process that had the same id, so the game starts without
    // saved data.
    fs::remove_all(data);
    fs::create_directories(data);
    int code = 0;
    {
        // The world lives in this inner block so that it, and the stores using the folder, are
        // gone before the folder is removed at the end.
        eng::World world({.seed = seed, .fixedFrameDelta = 1.0 / 60.0, .logToStderr = false});
        world.provide(std::make_unique<eng::KeyValueStore>(data, world.log()));
        world.provide(std::make_unique<eng::PersistentDataFolder>(data));
        FreeGiftController::UseWorld(&world);
        eng::ComponentRegistry registry;
        eng::Application::registerEngineComponents(registry);
        registerProgressComponents(registry); // the screens' shared parts (options link, control hints)
        registerHopComponents(registry);
        world.system<eng::RenderSystem>().setScreenSize(1280, 720);
        world.system<eng::UiSystem>();
        if (!eng::installContent(world, BLITZORB_ASSETS_DIR, registry).empty()) {
            std::fprintf(stderr, "the scene list could not be read\n");
            return 1;
        }
        // The library is looked up without a null check, so this has to follow installContent.
        world.find<eng::ContentLibrary>()->addAssetRoot(BLITZORB_GENERATED_DIR); // the pictures and skins
        eng::GameObject& holder = world.createObject("HopAutoPlayer");
        // Must come before the scene load, which would otherwise take the auto-player away with
        // the old objects.
        world.dontDestroyOnLoad(holder);
        HopAutoPlayer& player = holder.addComponent<HopAutoPlayer>();
        player.targetScore = target;
        world.loadScene("GamePlay");
        // Carries out the load requested above at once, so a failure is reported here and not
        // somewhere in the measured frames.
        if (!world.applySceneLoad()) {
            std::fprintf(stderr, "the GamePlay scene could not be loaded:\n");
            for (const auto& line : world.log().lines())
                std::fprintf(stderr, "%s\n", line.c_str());
            return 1;
        }
        using clock = std::chrono::steady_clock;
        std::vector<double> costs;
        std::vector<size_t> allocs;
        // Made before play, so the bench's own lists do not allocate in the frames it counts.
        costs.reserve(60 * 120);
        allocs.reserve(60 * 120);
        size_t steadyFrames = 0, steadyAllocs = 0, framesWithAllocs = 0, maxAllocs = 0;
        int firstScore = -1, lastScore = -1;
        // At most 7200 frames, which is 120 seconds of game time at 1/60 s each. It matches the
        // capacity reserved above, so the lists never grow during the loop.
        for (int i = 0; i < 60 * 120; ++i) {
            // The count is read outside the two clock readings, so reading it adds nothing to the
            // frame's time. The difference afterwards covers world.frame() alone, not the lookup
            // or bookkeeping below.
            const size_t before = heapAllocations();
            auto t0 = clock::now();
            world.frame();
            auto t1 = clock::now();
            const size_t made = heapAllocations() - before;
            const PlayerController_hop* ball = world.findObjectOfType<PlayerController_hop>();
            // Frames before play begins are left out of both the costs and the counts.
            if (!ball || !ball->gameStarted)
                continue;
            if (ball->gameOver)
                break;
            costs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            // The steady state: the start cubes have all been passed and recycled once, and the
            // auto-player has not yet begun its deliberate miss.
            if (ball->score >= 10 && ball->score < target) {
                // The first counted frame fixes the start score; -1 means no frame has been
                // counted yet.
                if (firstScore < 0)
                    firstScore = ball->score;
                lastScore = ball->score;
                ++steadyFrames;
                allocs.push_back(made);
                steadyAllocs += made;
                framesWithAllocs += made ? 1 : 0;
                maxAllocs = std::max(maxAllocs, made);
            }
        }
        // Success is a game that ended by the deliberate miss. Running out of frames, or ending in
        // another way, fails the run, though the figures are still printed.
        if (player.games().empty() || player.games().back().outcome != HopAutoPlayer::Outcome::Missed) {
            std::fprintf(stderr, "the game did not reach the target score %d\n", target);
            code = 1;
        }
        std::vector<double> sorted = costs;
        std::sort(sorted.begin(), sorted.end());
        auto pct = [&](double p) {
            // The index is clamped to the last entry: with 1000 frames, p = 0.99 picks index 990
            // and p = 1 would pick 999. An empty list gives 0.
            return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
        };
        // One point of score is taken as one recycled row: scores 10 to 59 give 49. With no
        // counted frames both ends are -1, rows is 0, and the per-row figure below prints 0 in
        // place of a division by zero.
        const int rows = lastScore - firstScore;
        std::printf("seed %llu: score %d, %zu frames played\n", static_cast<unsigned long long>(seed),
                    player.games().empty() ? 0 : player.games().back().score, costs.size());
        std::printf("frame cost: median %.1f us, p99 %.1f us\n", pct(0.5), pct(0.99));
        std::vector<size_t> perFrame = allocs;
        std::sort(perFrame.begin(), perFrame.end());
        std::printf("allocations per frame: median %zu, max %zu\n", perFrame.empty() ? 0 : perFrame[perFrame.size() / 2],
                    maxAllocs);
        std::printf("steady state (score %d to %d, %d rows recycled): %zu frames, %zu heap allocations, %zu frames "
                    "with any, at most %zu in a frame, %.2f per row\n",
                    firstScore, lastScore, rows, steadyFrames, steadyAllocs, framesWithAllocs, maxAllocs,
                    rows > 0 ? static_cast<double>(steadyAllocs) / rows : 0.0);
    }
    fs::remove_all(data);
    return code;
}
