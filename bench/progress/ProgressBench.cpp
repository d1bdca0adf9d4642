// What persistence costs the frame it happens in: the first frame of a fresh install (the progress
// defaults, 66 keys in one transaction), a coin taken (a read-modify-write of the balance) through
// the class-level property against the same read and write on the store directly, and a full reset.
// Output, one line per measure, in milliseconds:
//   frame without progress work: p50 X ms, longest Y ms
//   fresh-install first frame: p50 X ms, longest Y ms
//   coin through GameManager::CoinCount: p50 X ms, longest Y ms (store getInt+setInt directly: ...)
//   ResetValues: p50 X ms, longest Y ms
// Usage: progress_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameManager.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Stats {
    std::vector<double> us;
    double at(double q) {
        std::sort(us.begin(), us.end());
        return us.empty() ? 0 : us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))];
    }
};

double since(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const int coins = 2000;
    const auto root = std::filesystem::temp_directory_path() / ("progress-bench-" + std::to_string(std::random_device{}()));

    Stats firstFrame, plainFrame, viaProperty, direct, reset;
    for (int r = 0; r < rounds; ++r) {
        const auto folder = root / std::to_string(r);
        eng::World world(eng::WorldOptions{.logToStderr = false});
        auto& store = world.provide(std::make_unique<eng::KeyValueStore>(folder, world.log()));
        GameManager::UseStore(&store);
        world.frame(); // the clocks and lists warm, no progress yet

        auto t0 = Clock::now();
        world.frame();
        plainFrame.us.push_back(since(t0));

        world.createObject("Progress").addComponent<GameManager>();
        t0 = Clock::now();
        world.frame(); // its first frame writes the defaults
        firstFrame.us.push_back(since(t0));

        // Interleaved, so both paths see the same state of the journal.
        for (int i = 0; i < coins / rounds + 1; ++i) {
            t0 = Clock::now();
            GameManager::CoinCount(GameManager::CoinCount() + 1);
            viaProperty.us.push_back(since(t0));
            t0 = Clock::now();
            store.setInt("CoinCount", store.getInt("CoinCount") + 1);
            direct.us.push_back(since(t0));
        }

        t0 = Clock::now();
        GameManager::instance->ResetValues();
        reset.us.push_back(since(t0));
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);

    auto line = [](const char* name, Stats& s) {
        std::printf("%s: p50 %.3f ms, longest %.3f ms", name, s.at(0.5) / 1000, s.at(1.0) / 1000);
    };
    line("frame without progress work", plainFrame);
    std::printf("\n");
    line("fresh-install first frame", firstFrame);
    std::printf("\n");
    line("coin through GameManager::CoinCount", viaProperty);
    std::printf(" (store getInt+setInt directly: p50 %.3f ms, longest %.3f ms)\n", direct.at(0.5) / 1000,
                direct.at(1.0) / 1000);
    line("ResetValues", reset);
    std::printf("\n");
    return 0;
}
