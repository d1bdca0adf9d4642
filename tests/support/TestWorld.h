#pragma once

#include <memory>

#include "TempFolder.h"
#include "platform/core/FakeClock.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/PersistentDataFolder.h"

namespace eng::test {

/// A headless World for tests: fixed 1/60-s frames, a fixed seed, a fake device clock, a store in
/// a temporary data folder (also the World's persistent data folder), log lines kept in memory
/// (not echoed).
class TestWorld {
public:
    explicit TestWorld(uint64_t seed = 1, double frameDelta = 1.0 / 60.0)
        : world_(std::make_unique<World>(WorldOptions{.seed = seed, .fixedFrameDelta = frameDelta, .logToStderr = false})) {
        auto clock = std::make_unique<FakeClock>();
        clock_ = clock.get();
        world_->setClock(std::move(clock));
        store_ = &world_->provide(std::make_unique<KeyValueStore>(data_.path(), world_->log()));
        world_->provide(std::make_unique<PersistentDataFolder>(data_.path()));
    }

    World& world() { return *world_; }
    World* operator->() { return world_.get(); }
    FakeClock& clock() { return *clock_; }
    KeyValueStore& store() { return *store_; }
    const std::filesystem::path& dataFolder() const { return data_.path(); }

    /// Runs whole frames until at least `seconds` of real time have passed.
    void simulate(double seconds) { world_->runSeconds(seconds); }
    void frames(int n) { world_->runFrames(n); }

private:
    TempFolder data_; // outlives the world, whose store writes into it
    std::unique_ptr<World> world_;
    FakeClock* clock_ = nullptr;
    KeyValueStore* store_ = nullptr;
};

} // namespace eng::test
