#include <gtest/gtest.h>

#include <stdexcept>

#include "Probe.h"

using namespace eng;

namespace {
struct Counter final : WorldSystem {
    int* inputs;
    bool* alive;
    Counter(int* i, bool* a) : inputs(i), alive(a) { *alive = true; }
    ~Counter() override { *alive = false; }
    void onInput(World&) override { ++*inputs; }
};
} // namespace

TEST(Modules, ASecondModuleOfOneTypeIsRefusedAndTheFirstRunsOn) {
    World w(WorldOptions{.logToStderr = false});
    int firstInputs = 0, secondInputs = 0;
    bool firstAlive = false, secondAlive = false;
    Counter& first = w.provide(std::make_unique<Counter>(&firstInputs, &firstAlive));
    w.frame();
    try {
        w.provide(std::make_unique<Counter>(&secondInputs, &secondAlive));
        ADD_FAILURE() << "a second module was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Counter is already installed"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(secondAlive);
    EXPECT_TRUE(firstAlive);
    EXPECT_EQ(w.find<Counter>(), &first);
    w.runFrames(2); // the frame loop still calls the first: it must still be there
    EXPECT_EQ(firstInputs, 3);
    EXPECT_EQ(secondInputs, 0);
}

namespace {
struct Late final : WorldSystem {
    explicit Late(World&) {}
    int inputs = 0;
    void onInput(World&) override { ++inputs; }
};
// Installs another module from inside the frame's module walk, the first time it is called.
struct Installer final : WorldSystem {
    void onInput(World& w) override { w.system<Late>(); }
};
} // namespace

TEST(Modules, OneInstalledFromAHookJoinsTheWalkSafely) {
    World w(WorldOptions{.logToStderr = false});
    int inputs = 0;
    bool alive = false;
    w.provide(std::make_unique<Installer>());
    w.provide(std::make_unique<Counter>(&inputs, &alive)); // walked after the installer grew the list
    w.frame();
    ASSERT_NE(w.find<Late>(), nullptr);
    EXPECT_EQ(inputs, 1);
    int before = w.find<Late>()->inputs;
    w.frame();
    EXPECT_EQ(w.find<Late>()->inputs, before + 1);
    EXPECT_EQ(inputs, 2);
}

// The engine's own invariants stop the program where they break, not later in freed memory.
TEST(ModulesDeathTest, FrameCalledFromInsideAFrameStops) {
    if (!Assert::enabled)
        GTEST_SKIP() << "engine invariant checks are compiled out of this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            World w(WorldOptions{.logToStderr = false});
            auto& p = w.createObject().addComponent<Probe>();
            p.onUpdate = [&w](Probe&) { w.frame(); };
            w.runFrames(2);
        },
        "World::frame called from inside a frame");
}
