#include <gtest/gtest.h>

#include "Probe.h"

using namespace eng;

namespace {
struct Runner : Behaviour {
    ENG_COMPONENT(Runner)
    std::vector<std::string> log;
    Routine waitGame(double s) {
        log.push_back("begin");
        co_await WaitForSeconds{s};
        log.push_back("after");
    }
    Routine waitReal(double s) {
        co_await WaitForRealSeconds{s};
        log.push_back("real");
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            log.push_back("f" + std::to_string(world().time().frameCount()));
        }
    }
    Routine child() {
        log.push_back("child-begin");
        co_await WaitForSeconds{0.1};
        log.push_back("child-end");
    }
    Routine parent() {
        co_await child();
        log.push_back("parent-end");
    }
    Routine step() {
        co_await NextPhysicsStep{};
        log.push_back(world().time().inPhysicsStep() ? "in-step" : "out");
    }
};

int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}
} // namespace

TEST(Routines, FirstStepRunsSynchronouslyAndWaitsUseGameTime) {
    World w;
    auto& r = w.createObject().addComponent<Runner>();
    r.startRoutine(r.waitGame(0.5));
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin"}));
    w.runSeconds(0.48);
    EXPECT_EQ(count(r.log, "after"), 0);
    w.runSeconds(0.05);
    EXPECT_EQ(count(r.log, "after"), 1);
}

TEST(Routines, TimeScaleZeroStopsGameWaitsButNotRealOrFrameWaits) {
    World w;
    auto& r = w.createObject().addComponent<Runner>();
    w.time().setTimeScale(0);
    r.startRoutine(r.waitGame(0.1));
    r.startRoutine(r.waitReal(0.1));
    r.startRoutine(r.frames(1));
    w.runSeconds(1);
    EXPECT_EQ(count(r.log, "after"), 0);
    EXPECT_EQ(count(r.log, "real"), 1);
    EXPECT_EQ(count(r.log, "f1"), 1);
}

TEST(Routines, ZeroWaitTakesOneFrameAndNestedRoutinesChain) {
    World w;
    auto& r = w.createObject().addComponent<Runner>();
    r.startRoutine(r.waitGame(0));
    EXPECT_EQ(count(r.log, "after"), 0);
    w.frame();
    EXPECT_EQ(count(r.log, "after"), 1);
    r.log.clear();
    r.startRoutine(r.parent());
    EXPECT_EQ(r.log, (std::vector<std::string>{"child-begin"}));
    w.runSeconds(0.2);
    EXPECT_EQ(r.log, (std::vector<std::string>{"child-begin", "child-end", "parent-end"}));
}

TEST(Routines, EndWithDestructionOrDeactivationButSurviveDisable) {
    struct Case {
        const char* what;
        int expected;
    } cases[] = {{"disable", 1}, {"deactivate", 0}, {"destroy", 0}, {"stop", 0}};
    for (const Case& c : cases) {
        World w;
        auto& go = w.createObject();
        auto& r = go.addComponent<Runner>();
        RoutineId id = r.startRoutine(r.waitGame(0.1));
        std::vector<std::string>* log = &r.log;
        std::string what = c.what;
        if (what == "disable")
            r.setEnabled(false);
        else if (what == "deactivate")
            go.setActive(false);
        else if (what == "destroy")
            w.destroy(&go);
        else
            r.stopRoutine(id);
        int after = -1;
        if (what == "destroy") {
            w.runSeconds(0.3);
            after = 0; // the owner and its routine are gone; the frame must not crash
        } else {
            go.setActive(true);
            w.runSeconds(0.3);
            after = count(*log, "after");
        }
        EXPECT_EQ(after, c.expected) << c.what;
    }
}

TEST(Routines, PhysicsStepWaitResumesAfterTheStep) {
    World w;
    auto& r = w.createObject().addComponent<Runner>();
    r.startRoutine(r.step());
    w.frame(); // no step yet at 1/60
    EXPECT_TRUE(r.log.empty());
    w.frame();
    EXPECT_EQ(r.log, (std::vector<std::string>{"in-step"}));
}

TEST(Routines, InactiveObjectCannotStartOne) {
    World w;
    auto& go = w.createObject();
    auto& r = go.addComponent<Runner>();
    go.setActive(false);
    EXPECT_FALSE(r.startRoutine(r.waitGame(0.1)));
    EXPECT_TRUE(r.log.empty());
}
