/*
 * Exercises coroutine routines started on behaviours: when they resume, what ends them, and where
 * their frames live. The test components append to a log or count released guards, and the tests
 * step a World by hand and compare the result. startRoutine runs a body up to its first wait
 * before returning, so log lines can be checked without a frame. Later steps need frame(),
 * runFrames() or runSeconds(). The frame pool and guardsReleased are shared by the whole process,
 * so tests compare against a measured baseline or reset the counter first.
 */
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
            // Logs the frame number rather than i, so a test can tell in which frame the wait
            // ended.
            log.push_back("f" + std::to_string(world().time().frameCount()));
        }
    }
    Routine child() {
        log.push_back("child-begin");
        co_await WaitForSeconds{0.1};
        log.push_back("child-end");
    }
    Routine parent() {
        // Awaiting a Routine starts it within the parent's own step and resumes the parent once
        // the child has ended.
        co_await child();
        log.push_back("parent-end");
    }
    Routine step() {
        co_await NextPhysicsStep{};
        log.push_back(world().time().inPhysicsStep() ? "in-step" : "out");
    }
};

// Tells a routine where its own frame is, without suspending it.
struct FrameAddress {
    void** out;
    // Must be false: with true the coroutine would skip await_suspend, the only place that
    // receives the handle.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) const noexcept {
        *out = h.address();
        // Returning false resumes the coroutine at once, so the address is known before
        // startRoutine returns.
        return false;
    }
    void await_resume() const noexcept {}
};

struct Pooled : Behaviour {
    ENG_COMPONENT(Pooled)
    Routine small(void** at) {
        co_await FrameAddress{at};
        co_await NextFrame{};
    }
    Routine large(void** at) {
        // The array is used on both sides of a suspension, so it has to live in the coroutine
        // frame, which pushes the frame past the largest pooled size. volatile keeps the accesses
        // from being optimized away.
        volatile char big[RoutineFramePool::kLargest + 512] = {};
        co_await FrameAddress{at};
        co_await NextFrame{};
        big[0] = big[sizeof big - 1];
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
    // 0.48 s falls short of the 0.5 s wait; the next 0.05 s brings the total to 0.53 s and passes
    // it.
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
    // The frame wait ends in the first frame even though game time stands still, hence "f1".
    EXPECT_EQ(count(r.log, "f1"), 1);
}

TEST(Routines, ZeroWaitTakesOneFrameAndNestedRoutinesChain) {
    World w;
    auto& r = w.createObject().addComponent<Runner>();
    r.startRoutine(r.waitGame(0));
    // A wait of zero still suspends, so nothing follows "begin" until a frame has run.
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
        // Number of "after" lines once the wait would have run out: 1 if the routine survived, 0
        // if it was ended.
        int expected;
    } cases[] = {{"disable", 1}, {"deactivate", 0}, {"destroy", 0}, {"stop", 0}};
    for (const Case& c : cases) {
        World w;
        auto& go = w.createObject();
        auto& r = go.addComponent<Runner>();
        RoutineId id = r.startRoutine(r.waitGame(0.1));
        // Points into the component, so it must not be read in the "destroy" case, where the
        // component is gone after the frames.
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
            // Reactivating shows that deactivation ended the routine rather than pausing it:
            // "after" must still be missing 0.3 s later.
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
    // One frame is 1/60 = 0.0167 s, less than the 0.02 s step. The second brings the total to
    // 0.0333 s, enough for one step.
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
    // The refused start yields a false id, and the body is never entered: even "begin", which
    // comes before the first wait, stays out of the log.
    EXPECT_FALSE(r.startRoutine(r.waitGame(0.1)));
    EXPECT_TRUE(r.log.empty());
}

namespace {
// Lives outside the component so that it can still be read after the owner has been freed.
int guardsReleased = 0;

// Holds routines whose locals write into their owner when they go, as a scope guard or a
// handle release does: the sanitizer build sees any write after the owner's memory went.
struct Guarded : Behaviour {
    ENG_COMPONENT(Guarded)
    int released = 0;
    struct Guard {
        Guarded* owner;
        ~Guard() {
            // Writes through the owner, so destroying the frame after the component would touch
            // freed memory.
            ++owner->released;
            ++guardsReleased;
        }
    };
    // Never ends by itself, so the guard can only go when something else destroys the frame.
    Routine holdForever() {
        Guard g{this};
        for (;;)
            co_await NextFrame{};
    }
    Routine endOwnObject() {
        Guard g{this};
        co_await NextFrame{};
        gameObject().setActive(false);
        // The routine is still running here, so its frame cannot be freed yet. The guard goes when
        // the body reaches the next wait, and the loss of the owner must not come before that.
        world().destroy(&gameObject());
        co_await NextFrame{};
    }
};
} // namespace

// The frame (and the destructors of its locals) must go before the owner's memory does.
TEST(Routines, FrameGoesBeforeItsOwnerOnDestroyDeactivateAndShutdown) {
    struct Case {
        const char* what;
        void (*end)(std::unique_ptr<World>& w, GameObject& go, Guarded& g, RoutineId id);
        int releasedAtOnce; // guards gone right after `end`
    } cases[] = {
        {"destroy", [](auto& w, GameObject& go, Guarded&, RoutineId) { w->destroy(&go); w->frame(); }, 1},
        {"deactivate then destroy",
         [](auto& w, GameObject& go, Guarded&, RoutineId) {
             go.setActive(false);
             w->destroy(&go);
             w->frame();
         },
         1},
        {"deactivate", [](auto&, GameObject& go, Guarded&, RoutineId) { go.setActive(false); }, 1},
        {"stop", [](auto&, GameObject&, Guarded& g, RoutineId id) { g.stopRoutine(id); }, 1},
        {"remove the component", [](auto& w, GameObject&, Guarded& g, RoutineId) { w->destroy(&g); w->frame(); }, 1},
        {"shutdown", [](auto& w, GameObject&, Guarded&, RoutineId) { w.reset(); }, 1},
        {"deactivate, then shutdown",
         [](auto& w, GameObject& go, Guarded&, RoutineId) {
             go.setActive(false);
             w.reset();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guardsReleased = 0;
        auto w = std::make_unique<World>(WorldOptions{.logToStderr = false});
        auto& go = w->createObject();
        auto& g = go.addComponent<Guarded>();
        RoutineId id = g.startRoutine(g.holdForever());
        w->frame();
        // The routine is alive and waiting at this point, so a release counted later comes from
        // `end`.
        ASSERT_EQ(guardsReleased, 0);
        c.end(w, go, g, id);
        EXPECT_EQ(guardsReleased, c.releasedAtOnce);
        if (w)
            w->runFrames(3); // a frame left behind would be freed in these
        // Does nothing where the case already shut the world down. The final count of exactly 1
        // rules out both a leaked frame and one destroyed twice.
        w.reset();
        EXPECT_EQ(guardsReleased, 1);
    }
}

TEST(Routines, ARoutineThatEndsItsOwnObjectLetsGoWhenItNextWaits) {
    guardsReleased = 0;
    World w(WorldOptions{.logToStderr = false});
    auto& g = w.createObject().addComponent<Guarded>();
    g.startRoutine(g.endOwnObject());
    w.frame(); // the routine deactivates and destroys its own object, then waits
    EXPECT_EQ(guardsReleased, 1);
    w.runFrames(2);
    // Still 1 after more frames: the frame is not destroyed a second time with its object.
    EXPECT_EQ(guardsReleased, 1);
}

TEST(Routines, EndedFramesAreHandedOutAgainAndOversizedOnesGoBackToTheHeap) {
    World w;
    auto& p = w.createObject().addComponent<Pooled>();
    void* first = nullptr;
    void* second = nullptr;
    p.startRoutine(p.small(&first));
    // Ends the routine's only frame wait, so its block goes back to the pool and counts as spare.
    w.frame();
    size_t spare = RoutineFramePool::spareBlocks();
    ASSERT_GT(spare, 0u);
    p.startRoutine(p.small(&second));
    // Both frames come from the same coroutine and so have the same size: the second takes the
    // block the first gave back, leaving one spare fewer.
    EXPECT_EQ(second, first);
    EXPECT_EQ(RoutineFramePool::spareBlocks(), spare - 1);
    // A frame stopped with its owner goes back too.
    p.gameObject().setActive(false);
    EXPECT_EQ(RoutineFramePool::spareBlocks(), spare);
    p.gameObject().setActive(true);

    void* big = nullptr;
    p.startRoutine(p.large(&big));
    ASSERT_NE(big, nullptr);
    w.frame();
    // The oversized frame has ended by now, yet the spare count is unchanged, as its memory never
    // joins the pool.
    EXPECT_EQ(RoutineFramePool::spareBlocks(), spare);

    // A burst leaves at most the cap of one size behind.
    std::vector<void*> at(RoutineFramePool::kMaxSparePerSize + 40);
    for (void*& a : at)
        p.startRoutine(p.small(&a));
    w.frame();
    EXPECT_LE(RoutineFramePool::spareBlocks(), spare + RoutineFramePool::kMaxSparePerSize);
    EXPECT_GE(RoutineFramePool::spareBlocks(), RoutineFramePool::kMaxSparePerSize);
}
