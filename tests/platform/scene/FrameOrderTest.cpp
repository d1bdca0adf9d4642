#include <gtest/gtest.h>

#include "Probe.h"

using namespace eng;
using Journal = std::vector<std::string>;

namespace {
Probe& addProbe(World& w, Journal& j, const std::string& label) {
    auto& go = w.createObject(label);
    Probe::nextJournal = &j;
    Probe::nextLabel = label;
    auto& p = go.addComponent<Probe>();
    Probe::nextJournal = nullptr;
    return p;
}

// The frame's passes call only the behaviours whose class overrides that callback; an override
// inherited from a base between the class and Behaviour counts.
struct Stepper : Behaviour {
    Journal* journal = nullptr;
    void fixedUpdate() override { journal->push_back("fixedUpdate"); }
};
struct LateStepper final : Stepper {
    ENG_COMPONENT(LateStepper)
    void lateUpdate() override { journal->push_back("lateUpdate"); }
};

// Switches another object along with its own: (de)activation inside a (de)activation.
struct Follower final : Behaviour {
    ENG_COMPONENT(Follower)
    GameObject* other = nullptr;
    Journal* journal = nullptr;
    void onEnable() override { follow(true); }
    void onDisable() override { follow(false); }
    void follow(bool on) {
        if (!other) // not yet wired: added to an active object, it is enabled at once
            return;
        journal->push_back(on ? "f:onEnable" : "f:onDisable");
        other->setActive(on);
    }
};

Journal only(const Journal& j, const std::string& label) {
    Journal out;
    for (auto& e : j)
        if (e.rfind(label + ":", 0) == 0)
            out.push_back(e);
    return out;
}
} // namespace

TEST(FrameOrder, CallbacksRunInFrameOrder) {
    Journal j; // outlives the world, whose shutdown still journals
    World w;
    addProbe(w, j, "a");
    EXPECT_EQ(j, (Journal{"a:awake", "a:onEnable"}));
    j.clear();
    // 1/60 s frames against 0.02 s steps: frame 1 has no step, frame 2 has one.
    w.frame();
    EXPECT_EQ(j, (Journal{"a:start", "a:update", "a:lateUpdate"}));
    j.clear();
    w.frame();
    EXPECT_EQ(j, (Journal{"a:fixedUpdate", "a:update", "a:lateUpdate"}));
}

TEST(FrameOrder, PassesReachInheritedOverridesAndOnlyThose) {
    World w;
    Journal j;
    w.createObject("stepper").addComponent<LateStepper>().journal = &j;
    w.frame(0.02); // one physics step
    EXPECT_EQ(j, (Journal{"fixedUpdate", "lateUpdate"}));
}

TEST(FrameOrder, ObjectsMadeMidFrameStartNextFrameAndDestructionWaitsForFrameEnd) {
    Journal j; // outlives the world, whose shutdown still journals
    World w;
    Probe& spawner = addProbe(w, j, "s");
    Handle<GameObject> spawned;
    spawner.onUpdate = [&](Probe& self) {
        if (self.world().time().frameCount() == 2) {
            Probe& p = addProbe(self.world(), j, "n");
            spawned = &p.gameObject();
        }
        if (self.world().time().frameCount() == 4 && spawned)
            self.world().destroy(spawned.get());
    };
    w.runFrames(2);
    EXPECT_EQ(only(j, "n"), (Journal{"n:awake", "n:onEnable"}));
    j.clear();
    w.frame(); // frame 3: the new object starts and updates
    EXPECT_EQ(only(j, "n"), (Journal{"n:start", "n:fixedUpdate", "n:update", "n:lateUpdate"}));
    j.clear();
    w.frame(); // frame 4: destroyed during update, still there for lateUpdate, gone at frame end
    EXPECT_EQ(only(j, "n"), (Journal{"n:fixedUpdate", "n:update", "n:lateUpdate", "n:onDisable", "n:onDestroy"}));
    EXPECT_FALSE(spawned);
}

TEST(FrameOrder, DisabledBehaviourGetsAwakeButNoStartUntilEnabled) {
    Journal j; // outlives the world, whose shutdown still journals
    World w;
    GameObject* go = nullptr;
    w.buildBatch([&] {
        go = &w.createObject("d");
        Probe::nextJournal = &j;
        Probe::nextLabel = "d";
        go->addComponent<Probe>().setEnabled(false);
        Probe::nextJournal = nullptr;
    });
    // Awake runs for a disabled behaviour on an active object; onEnable and start wait.
    EXPECT_EQ(j, (Journal{"d:awake"}));
    w.frame();
    EXPECT_EQ(j, (Journal{"d:awake"}));
    go->getComponent<Probe>()->setEnabled(true);
    w.frame();
    EXPECT_EQ(j, (Journal{"d:awake", "d:onEnable", "d:start", "d:fixedUpdate", "d:update", "d:lateUpdate"}));
}

TEST(FrameOrder, DeactivationPropagatesToChildren) {
    Journal j; // outlives the world, whose shutdown still journals
    World w;
    Probe& parent = addProbe(w, j, "p");
    Probe& child = addProbe(w, j, "c");
    child.transform().setParent(&parent.transform());
    j.clear();
    parent.gameObject().setActive(false);
    EXPECT_EQ(j, (Journal{"p:onDisable", "c:onDisable"}));
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_TRUE(child.gameObject().activeSelf());
    j.clear();
    w.frame();
    EXPECT_TRUE(j.empty());
    parent.gameObject().setActive(true);
    EXPECT_EQ(j, (Journal{"p:onEnable", "c:onEnable"}));
}

TEST(FrameOrder, ACallbackSwitchingAnotherTreeLeavesTheWalkedTreeWhole) {
    Journal j;
    World w;
    Probe& a = addProbe(w, j, "a");
    Probe& a2 = addProbe(w, j, "a2");
    a2.transform().setParent(&a.transform());
    Probe& b = addProbe(w, j, "b");
    Probe& b2 = addProbe(w, j, "b2");
    b2.transform().setParent(&b.transform());
    auto& f = a.gameObject().addComponent<Follower>();
    f.journal = &j;
    f.other = &b.gameObject();
    w.frame();
    // Twice: the second round walks the lists the first left for reuse.
    for (int round = 0; round < 2; ++round) {
        j.clear();
        a.gameObject().setActive(false);
        EXPECT_EQ(j, (Journal{"a:onDisable", "f:onDisable", "b:onDisable", "b2:onDisable", "a2:onDisable"}));
        j.clear();
        a.gameObject().setActive(true);
        EXPECT_EQ(j, (Journal{"a:onEnable", "f:onEnable", "b:onEnable", "b2:onEnable", "a2:onEnable"}));
    }
    EXPECT_TRUE(b2.gameObject().activeInHierarchy());
}
