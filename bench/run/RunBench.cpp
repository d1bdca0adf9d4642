// A headless level-50 run from the start control to the level-win reload, on a course streamed from
// pieces with ground, landing volumes, coins and spikes, with full physics. Reports game seconds
// simulated per wall second and the frame cost distribution (fixed 1/60-s frames).
//
//   run_bench [level]      (default 50)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneSource.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameManager.h"
#include "progress/StoredKeys.h"
#include "run/GameSceneManager.h"
#include "run/PlayerController.h"
#include "run/RunComponents.h"

namespace fs = std::filesystem;

namespace {

// Records the reload the level win asks for; builds nothing.
class StopOnLoad final : public eng::SceneSource {
public:
    bool requested = false;
    // Returning false tells the world that no scene was built. The flag is what main's loop
    // watches to end the run.
    bool build(eng::World&, const eng::SceneRequest&, int&, std::string&, const std::function<void()>&) override {
        requested = true;
        return false;
    }
};

// Writes one piece as a JSON template under Resources. The piece covers x = 0 to size from its
// root, which carries the same size in its BlockController. Objects refer to their parent by id,
// so the ids must stay distinct: 1 to 3 for root and boxes, from 10 for coins, from 20 for spikes.
void writePiece(const fs::path& assets, const std::string& path, float size, bool hazard) {
    // The path doubles as the template's name: "Prefabs/Blocks/Win/W0" becomes
    // Resources/Prefabs/Blocks/Win/W0.json, and its root object is called "W0".
    fs::path file = assets / "Resources" / (path + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream out(file);
    // Boxes are placed by their centre, so half the size makes them start at the root: size 8
    // gives a centre of 4 and a box from 0 to 8.
    const float mid = size / 2;
    out << "{\"objects\": [\n"
        << "{\"id\": 1, \"name\": \"" << file.stem().string()
        << "\", \"components\": [{\"type\": \"BlockController\", \"fields\": {\"size\": " << size << "}}]}";
    // A safe piece gets a solid box with its top at y = 0 and, right above it, a trigger of the
    // same length from y = 0 to 1. A hazard piece has neither, so it is a gap in the ground.
    if (!hazard) {
        out << ",\n{\"id\": 2, \"name\": \"SaveBlock\", \"parent\": 1, \"transform\": {\"position\": [" << mid
            << ", -0.5, 0]}, \"components\": [{\"type\": \"BoxCollider\", \"fields\": {\"size\": [" << size
            << ", 1, 4]}}]}"
            << ",\n{\"id\": 3, \"name\": \"SaveBlock\", \"parent\": 1, \"transform\": {\"position\": [" << mid
            << ", 0.5, 0]}, \"components\": [{\"type\": \"BoxCollider\", \"fields\": {\"size\": [" << size
            << ", 1, 4], \"isTrigger\": true}}]}";
        // Coins sit at x = 1.5, 4 and 6.5, which fits even the shortest piece of 8.
        for (int c = 0; c < 3; ++c)
            out << ",\n{\"id\": " << 10 + c << ", \"name\": \"Coin\", \"parent\": 1, \"transform\": {\"position\": ["
                << 1.5f + 2.5f * c << ", 0.6, 0]}, \"components\": [{\"type\": \"BoxCollider\", \"fields\": "
                << "{\"size\": [0.4, 0.4, 0.4], \"isTrigger\": true}}, {\"type\": \"CoinCollectable\"}]}";
    }
    // Spikes beside the path: they exist for the spike scan and removal but are never touched.
    for (int s = 0; s < 2; ++s)
        out << ",\n{\"id\": " << 20 + s << ", \"name\": \"Spike\", \"parent\": 1, \"transform\": {\"position\": ["
            << 2.0f + 3.0f * s << ", 0.3, " << (hazard ? -6 : 4) << "]}, \"components\": [{\"type\": \"BoxCollider\", "
            << "\"fields\": {\"size\": [0.6, 0.6, 0.6]}}, {\"type\": \"SpikeController\"}]}";
    // Every object after the root writes its own leading comma, so the list closes correctly
    // whichever of the optional parts were written.
    out << "\n]}\n";
}

} // namespace

// Generates the course files, plays the level in a world of its own and prints the figures. The
// exit code is 0 whether or not the level was cleared; the first printed line tells which.
int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 50;
    fs::path assets = fs::temp_directory_path() / ("run-bench-" + std::to_string(std::random_device{}()));
    // Each pool gets four safe pieces, 8, 10, 12 and 14 long, so the course can be streamed at any
    // of these difficulties.
    const char* pools[] = {"VeryEasy", "Easy", "Normal", "Hard", "VeryHard"};
    for (const char* pool : pools)
        for (int i = 0; i < 4; ++i)
            writePiece(assets, std::string("Prefabs/Blocks/Scenario/") + pool + "/P" + std::to_string(i), 8.0f + 2 * i,
                       false);
    // The hazard pieces are 10, 12 and 14 long and have no ground, so the ball has to cross them
    // in the air.
    for (int i = 0; i < 3; ++i)
        writePiece(assets, "Prefabs/Blocks/Hazards/H" + std::to_string(i), 10.0f + 2 * i, true);
    writePiece(assets, "Prefabs/Blocks/Win/W0", 8, false);

    double gameSeconds = 0, wallSeconds = 0;
    std::vector<double> frameMs;
    size_t frames = 0, maxPieces = 0;
    {
        // The world lives in this inner block so that it is gone before the piece files are
        // deleted. Whatever the report needs from it must be read before the block ends.
        eng::World world(eng::WorldOptions{.seed = 7, .logToStderr = false});
        // The store is kept in memory, so no disk writes for saved progress enter the frame times
        // and no earlier progress leaks in.
        eng::KeyValueStore& store = world.provide(std::make_unique<eng::KeyValueStore>(eng::KeyValueStore::inMemory(world.log())));
        GameManager::UseStore(&store);
        // The level is stored before any game object exists, so the components find it when they
        // start.
        store.setInt(StoredKeys::ItsLeveln, level);
        eng::ComponentRegistry registry;
        // The piece files name component types from both sets, such as CoinCollectable and
        // BoxCollider, so both are registered before the library loads a piece.
        registerRunComponents(registry);
        eng::registerPhysicsComponents(registry);
        world.provide(std::make_unique<eng::ContentLibrary>(world, assets, registry));
        StopOnLoad scenes;
        world.setSceneSource(&scenes);

        GameSceneManager* gsm = nullptr;
        // Builds by hand what a scene file would otherwise supply: start ground, ball and
        // director, with the references between them. gsm is captured by reference and is valid
        // once the batch has run.
        world.buildBatch([&] {
            auto& start = world.createObject("SaveBlock");
            start.transform().setPosition({-4, -0.5f, 0});
            // Centred on x = -4 and 40 long, the start ground reaches from -24 to 16 with its top
            // at y = 0, so the ball at x = 0 starts with ground on both sides.
            start.addComponent<eng::BoxCollider>().setSize({40, 1, 4});
            auto& ball = world.createObject("Ball");
            ball.setTag("Player");
            ball.transform().setPosition({0, 0.5f, 0});
            // The ball rolls in the x-y plane; seams between ground boxes must not turn it aside.
            ball.addComponent<eng::Rigidbody>().setConstraints(eng::FreezePositionZ | eng::FreezeRotation);
            auto& sphere = ball.addComponent<eng::SphereCollider>();
            auto& player = ball.addComponent<PlayerController>();
            player.playerCollider = &sphere;
            player.JUMP_SPEED = 0.1f;
            auto& gm = world.createObject("Director");
            gm.setTag("GM");
            gsm = &gm.addComponent<GameSceneManager>();
            gsm->blockContainer = &world.createObject("Blocks");
            gsm->spawnLocation = &world.createObject("SpawnLocation");
            gsm->winPieces = {eng::TemplateRef{"Prefabs/Blocks/Win/W0", {}}};
            // The reference above holds only a path, so its root is filled in here. This needs the
            // content library to have been provided and the W0 file to have been written.
            gsm->winPieces[0].root = world.find<eng::ContentLibrary>()->loadTemplate("Prefabs/Blocks/Win/W0").value.root;
            gsm->veryHardDistance = 1536;
            gsm->hardDistance = 1152;
            gsm->normalDistance = 256;
        });
        // One untimed frame lets the new objects start up before the run begins, and keeps that
        // cost out of the samples.
        world.frame();
        gsm->StartGame();

        // The optional second argument changes this limit. It is the way out for a run that
        // neither clears the level nor ends in a game over, and the default is about three times
        // the expected length.
        const double limit = argc > 2 ? std::atof(argv[2]) : 400; // game seconds; a level-50 course is about 1546 / 12 ≈ 130 s
        using clock = std::chrono::steady_clock;
        // A game over stops game time: end there too.
        while (!scenes.requested && world.time().timeAsDouble() < limit &&
               !(gsm->gameOver && world.time().timeScale() == 0)) {
            // Only world.frame() lies between the two clock readings, so the bookkeeping and the
            // trace output below add nothing to the frame times or to wallSeconds.
            auto t0 = clock::now();
            world.frame();
            auto t1 = clock::now();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            frameMs.push_back(ms);
            wallSeconds += ms / 1000;
            ++frames;
            maxPieces = std::max(maxPieces, gsm->laidBlocks().size());
            // With the variable set, one line is written per 60 frames, which is one game second
            // at the fixed step.
            if (std::getenv("RUN_BENCH_TRACE") && frames % 60 == 0)
                std::fprintf(stderr, "t %.0f x %.1f y %.2f objects %zu pieces %zu ms %.3f\n", world.time().timeAsDouble(),
                             gsm->player->transform().position().x, gsm->player->transform().position().y, world.objectCount(),
                             gsm->laidBlocks().size(), ms);
        }
        gameSeconds = world.time().timeAsDouble();
        std::printf("level %d: %s after %zu frames, %.1f game s; ball at x = %.1f; at most %zu pieces laid at once\n", level,
                    scenes.requested ? "cleared and reloaded" : "NOT cleared", frames, gameSeconds,
                    gsm->player ? gsm->player->transform().position().x : 0.0f, maxPieces);
    }
    // Runs after the world's block has closed, so nothing in the world still uses these files.
    fs::remove_all(assets);

    std::sort(frameMs.begin(), frameMs.end());
    // The index is cut down, not rounded: of 1000 frames, p50 is the element at 500 and p99 the
    // one at 990. It is capped at the last element, and an empty run gives 0.
    auto pct = [&](double p) { return frameMs.empty() ? 0.0 : frameMs[std::min(frameMs.size() - 1, size_t(p * frameMs.size()))]; };
    std::printf("game seconds per wall second: %.0f\n", wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0);
    std::printf("frame cost ms: p50 %.3f  p99 %.3f  max %.3f\n", pct(0.50), pct(0.99), frameMs.empty() ? 0.0 : frameMs.back());
    return 0;
}
