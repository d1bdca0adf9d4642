/*
 * Schedules named calls on a Probe, steps the world and reads from the probe's counter how many
 * ran. Calls come due in game time as frames run, so even one with no delay waits for a frame.
 */
#include <gtest/gtest.h>

#include "Probe.h"

using namespace eng;

namespace {
Probe& probe(World& w) { return w.createObject().addComponent<Probe>(); }
} // namespace

TEST(Invoke, RepeatingCallDelayPeriodAndCancel) {
    World w({.fixedFrameDelta = 0.125}); // exact in binary, so due times land on frames
    Probe& p = probe(w);
    p.invokeRepeating("Tick", 0.5f, 1.0f);
    EXPECT_TRUE(p.isInvoking("Tick"));
    w.runFrames(3); // t = 0.375
    EXPECT_EQ(p.counter, 0);
    w.frame(); // t = 0.5: first call
    EXPECT_EQ(p.counter, 1);
    w.runFrames(16); // t = 2.5: calls at 1.5 and 2.5
    EXPECT_EQ(p.counter, 3);
    p.cancelInvoke("Tick");
    EXPECT_FALSE(p.isInvoking("Tick"));
    w.runSeconds(3);
    EXPECT_EQ(p.counter, 3);
}

TEST(Invoke, ShortPeriodCatchesUpWithinTheFrame) {
    World w({.fixedFrameDelta = 1.0 / 30});
    Probe& p = probe(w);
    // A frame of 1/30 s spans 3.3 periods of 0.01 s, so each of the 30 frames has to make 3 or 4
    // calls.
    p.invokeRepeating("Tick", 0, 0.01f);
    w.runSeconds(1.0);
    // About 100 calls in one second whatever the frame rate.
    EXPECT_NEAR(p.counter, 100, 4);
}

TEST(Invoke, OneShotDelayZeroWaitsForNextFrameAndUnknownNamesAreLogged) {
    World w;
    Probe& p = probe(w);
    p.invoke("Tick", 0);
    EXPECT_EQ(p.counter, 0);
    w.frame();
    w.frame();
    EXPECT_EQ(p.counter, 1);
    EXPECT_FALSE(p.isInvoking());
    p.invoke("Nope", 0);
    w.runFrames(2);
    EXPECT_TRUE(w.log().contains("Invoke: no operation 'Nope' on Probe"));
}

TEST(Invoke, CancelInsideTheCallStopsIt) {
    World w;
    Probe& p = probe(w);
    p.invokeRepeating("Tick", 0, 0.1f);
    // The hook cancels once it sees two calls. Uncancelled, two seconds at 0.1 s would bring about
    // 20.
    p.onUpdate = [](Probe& self) {
        if (self.counter >= 2)
            self.cancelInvoke();
    };
    w.runSeconds(2);
    EXPECT_EQ(p.counter, 2);
}

TEST(Invoke, DroppedWithItsObject) {
    World w;
    Probe& p = probe(w);
    p.invokeRepeating("Tick", 0.1f, 0.1f);
    // The object and p are gone after the first frame, so nothing reads p from here on.
    w.destroy(&p.gameObject());
    w.runSeconds(1);
    EXPECT_EQ(w.objectCount(), 0u);
}
