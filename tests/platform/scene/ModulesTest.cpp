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
