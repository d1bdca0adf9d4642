/*
 * Checks the life of scene objects: creation, lookup, copying, parenting and destruction.
 * destroy() without a delay only marks an object, which hides it from searches at once; the end of
 * the next frame frees it and empties its handles, and raw pointers to it must not be used after
 * that. Searches answer in creation order of the objects and pass over inactive ones unless asked.
 * Several tests read a value, change something and read again, so that an answer kept from the
 * first read would show if it went stale.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/scene/TaggedObject.h"

using namespace eng;

TEST(Objects, HandlesReadNoneOnlyAfterTheFrameOfDestruction) {
    World w;
    auto& go = w.createObject("x");
    auto& p = go.addComponent<Probe>();
    Handle<GameObject> hg = &go;
    Handle<Probe> hp = &p;
    w.destroy(&go);
    EXPECT_TRUE(hg);
    EXPECT_TRUE(go.destroyPending());
    w.frame();
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hp);
    EXPECT_EQ(hp.get(), nullptr);
    // A new object reusing the slot is not reached through the stale handle.
    auto& again = w.createObject("y");
    EXPECT_FALSE(hg);
    EXPECT_TRUE(Handle<GameObject>(&again));
}

namespace {
// Notes its object's name when freed.
struct FreedNote final : Component {
    ENG_COMPONENT(FreedNote)
    std::vector<std::string>* freed = nullptr;
    std::string name;
    // Uses its own copy of the name, so freeing reads nothing from the object. freed is null until
    // wired, and a note never wired stays silent.
    ~FreedNote() override {
        if (freed)
            freed->push_back(name);
    }
};
} // namespace

TEST(Objects, DestroyedObjectsOfAnyAgeAreFreedAtTheFrameEndAndTheRestKeepTheirOrder) {
    std::vector<std::string> freed; // outlives the world, which frees the rest at its end
    World w(WorldOptions{.logToStderr = false});
    std::vector<GameObject*> made;
    for (int i = 0; i < 8; ++i) {
        GameObject& go = w.createObject("o" + std::to_string(i));
        go.setTag("T");
        auto& note = go.addComponent<FreedNote>();
        note.freed = &freed;
        note.name = go.name();
        made.push_back(&go);
    }
    // The newest, then the oldest and one between, in separate frames and together.
    w.destroy(made[7]);
    w.frame();
    EXPECT_EQ(freed, std::vector<std::string>{"o7"});
    w.destroy(made[0]);
    w.destroy(made[4]);
    w.frame();
    EXPECT_EQ(freed, (std::vector<std::string>{"o7", "o0", "o4"}));
    std::vector<std::string> left;
    for (GameObject* go : w.findAllWithTag("T"))
        left.push_back(go->name());
    EXPECT_EQ(left, (std::vector<std::string>{"o1", "o2", "o3", "o5", "o6"}));
    // A component removed alone frees nothing else.
    w.destroy(made[2]->getComponent<FreedNote>());
    w.frame();
    // Only the component went: its note adds o2 to freed, but object o2 still carries the tag,
    // which is why five are still found.
    EXPECT_EQ(freed.back(), "o2");
    EXPECT_EQ(w.findAllWithTag("T").size(), 5u);
}

// Asked before and after every kind of change, the answer is the walk up the parents.
TEST(Objects, ActiveInHierarchyFollowsEveryChangeOfActivityOrParent) {
    World w(WorldOptions{.logToStderr = false});
    GameObject& root = w.createObject("root");
    GameObject& mid = w.createObject("mid");
    GameObject& leaf = w.createObject("leaf");
    GameObject& other = w.createObject("other");
    mid.transform().setParent(&root.transform());
    leaf.transform().setParent(&mid.transform());
    // The plain rule to compare with: active only if the object and every parent up to the root
    // have their own flag on. It is computed from scratch on each call.
    auto walked = [](const GameObject& o) {
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf())
                return false;
        return true;
    };
    // Starting from an active leaf, each of the ten steps flips the leaf's answer: off with the
    // root, on again, off with mid, on under other, and so on. The order matters, since each step
    // builds on the state the last one left.
    const std::function<void()> changes[] = {
        [&] { root.setActive(false); },
        [&] { root.setActive(true); },
        [&] { mid.setActive(false); },
        [&] { leaf.transform().setParent(&other.transform()); },
        [&] { other.setActive(false); },
        [&] { leaf.transform().setParent(nullptr); },
        [&] { leaf.transform().setParent(&mid.transform(), false); },
        [&] { mid.setActive(true); },
        [&] { leaf.setActive(false); },
        [&] { leaf.setActive(true); },
    };
    int n = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(n++);
        // Read before the change too, so that a kept answer exists to go stale.
        ASSERT_EQ(leaf.activeInHierarchy(), walked(leaf));
        change();
        EXPECT_EQ(leaf.activeInHierarchy(), walked(leaf));
        EXPECT_EQ(mid.activeInHierarchy(), walked(mid));
    }
    // A copy of a tree with a switched-off part: its pieces answer for their new places.
    mid.setActive(false);
    GameObject& copy = w.instantiate(root);
    ASSERT_EQ(copy.transform().childCount(), 1u);
    GameObject& copiedMid = copy.transform().child(0)->gameObject();
    GameObject& copiedLeaf = copiedMid.transform().child(0)->gameObject();
    EXPECT_TRUE(copy.activeInHierarchy());
    // The copy takes over the flags: mid's copy is off by its own flag, leaf's copy only through
    // its parent. Switching mid's copy on is therefore enough to make both active.
    EXPECT_FALSE(copiedMid.activeInHierarchy());
    EXPECT_FALSE(copiedLeaf.activeInHierarchy());
    copiedMid.setActive(true);
    EXPECT_TRUE(copiedLeaf.activeInHierarchy());
}

TEST(Objects, DelayedDestroyUsesGameTime) {
    World w;
    auto& go = w.createObject("x");
    Handle<GameObject> h = &go;
    w.destroy(&go, 0.5f);
    // 0.45 s is short of the 0.5 s delay and 0.55 s in all is past it, so frame rounding near the
    // limit cannot decide the result.
    w.runSeconds(0.45);
    EXPECT_TRUE(h);
    w.runSeconds(0.1);
    EXPECT_FALSE(h);
}

TEST(Objects, FindByTagSkipsInactiveAndDoomedInCreationOrder) {
    World w;
    auto& a = w.createObject("a");
    auto& b = w.createObject("b");
    auto& c = w.createObject("c");
    auto& d = w.createObject("d");
    for (auto* o : {&a, &b, &c, &d})
        o->setTag("GM");
    b.setActive(false);
    w.destroy(&a);
    auto all = w.findAllWithTag("GM");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &c);
    EXPECT_EQ(all[1], &d);
    EXPECT_EQ(w.findWithTag("GM"), &c);
    EXPECT_EQ(w.findWithTag("Nope"), nullptr);
    // An object under an inactive parent is not found either.
    d.transform().setParent(&b.transform());
    EXPECT_EQ(w.findAllWithTag("GM").size(), 1u);
}

TEST(Objects, FindByTagKeepsCreationOrderWhateverOrderTagsAreGivenAndForgetsTheDead) {
    World w(WorldOptions{.logToStderr = false});
    std::vector<GameObject*> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(&w.createObject("o" + std::to_string(i)));
    auto names = [&w](std::string_view tag) {
        std::vector<std::string> out;
        for (GameObject* o : w.findAllWithTag(tag))
            out.push_back(o->name());
        return out;
    };
    // Tags given newest first, one given twice, one changed to another tag and back to none.
    for (int i : {4, 2, 5, 0, 2})
        made[static_cast<size_t>(i)]->setTag("T");
    made[3]->setTag("Other");
    made[5]->setTag("Untagged");
    // T was given in the order 4, 2, 5, 0, 2, yet the answer is by creation, with o2 once and
    // without o5, which has moved on.
    EXPECT_EQ(names("T"), (std::vector<std::string>{"o0", "o2", "o4"}));
    EXPECT_EQ(names("Other"), std::vector<std::string>{"o3"});
    // Untagged is the tag of a new object: o1 was never given one, and o5 came back to it.
    EXPECT_EQ(names("Untagged"), (std::vector<std::string>{"o1", "o5"}));
    EXPECT_EQ(w.findWithTag("T"), made[0]);
    w.destroy(made[0]);
    w.destroy(made[3]);
    w.frame();
    EXPECT_EQ(w.findWithTag("T"), made[2]);
    EXPECT_EQ(w.findWithTag("Other"), nullptr);
    // Objects made after the dead ones went are found after the rest.
    GameObject& late = w.createObject("late");
    late.setTag("T");
    made[1]->setTag("T");
    // o1 got its tag last but is the oldest of the four, so it comes first.
    EXPECT_EQ(names("T"), (std::vector<std::string>{"o1", "o2", "o4", "late"}));
}

TEST(Objects, TaggedObjectKeepsItsFindUntilItLosesTagActivityOrLifeOrObjectsComeAndGo) {
    World w;
    TaggedObject goal("Respawn");
    EXPECT_EQ(goal.find(w), nullptr);
    auto& a = w.createObject("a");
    a.setTag("Respawn");
    EXPECT_EQ(goal.find(w), &a) << "nothing kept: every call looks";
    auto& b = w.createObject("b");
    b.setTag("Respawn");
    EXPECT_EQ(goal.find(w), &a);
    a.setActive(false);
    // Switching a off loses it and the search moves on to b, which is then kept even after a is
    // back on, although a fresh search would give a.
    EXPECT_EQ(goal.find(w), &b);
    a.setActive(true);
    EXPECT_EQ(goal.find(w), &b) << "kept while it stands";
    b.setTag("Untagged");
    EXPECT_EQ(goal.find(w), &a);
    b.setTag("Respawn");
    w.destroy(&a);
    EXPECT_EQ(goal.find(w), &b) << "a doomed object is let go at once";
    w.frame();
    // An object made ahead of the kept one in the world's order is found: objects came and went.
    auto& c = w.createObject("c");
    c.setTag("Respawn");
    // Compared with a fresh search instead of a named object: after objects came and went, the
    // kept find has to agree with the world's own order.
    EXPECT_EQ(goal.find(w), w.findWithTag("Respawn"));
}

TEST(Objects, FindByTypeSkipsInactiveUnlessAskedAndNeverTheDoomed) {
    World w;
    auto& off = w.createObject("off");
    auto& underOff = w.createObject("under off");
    auto& on = w.createObject("on");
    auto& doomed = w.createObject("doomed");
    underOff.transform().setParent(&off.transform());
    Probe* offProbe = &off.addComponent<Probe>();
    Probe* underProbe = &underOff.addComponent<Probe>();
    Probe* first = &on.addComponent<Probe>();
    Probe* second = &on.addComponent<Probe>();
    doomed.addComponent<Probe>();
    off.setActive(false);
    w.destroy(&doomed);

    // Two probes on one object come back in the order they were added. off is out by its own flag,
    // underOff through its parent, and doomed by its mark; passing true brings back the first two
    // but not doomed.
    EXPECT_EQ(w.findObjectsOfType<Probe>(), (std::vector<Probe*>{first, second}));
    EXPECT_EQ(w.findObjectOfType<Probe>(), first);
    EXPECT_EQ(w.findObjectsOfType<Probe>(true), (std::vector<Probe*>{offProbe, underProbe, first, second}));
    EXPECT_EQ(w.findObjectOfType<Probe>(true), offProbe);
    on.setActive(false);
    EXPECT_TRUE(w.findObjectsOfType<Probe>().empty());
    EXPECT_EQ(w.findObjectOfType<Probe>(), nullptr);
}

TEST(Objects, FindByTypeFollowsComponentsThatComeAndGoInCreationOrder) {
    World w;
    EXPECT_EQ(w.findObjectOfType<Probe>(), nullptr); // from here on the type's list is kept, not built
    auto& a = w.createObject("a");
    auto& b = w.createObject("b");
    Probe* onB = &b.addComponent<Probe>();
    // Added later to the older object: still found before b's, as a scan of the objects would.
    Probe* onA = &a.addComponent<Probe>();
    w.createTemplateObject("blueprint").addComponent<Probe>();
    Probe* onA2 = &a.addComponent<Probe>();
    // Order is by object first, then by component within it: onA and onA2 on a, then onB, though
    // onB was added first. The template's probe is left out.
    EXPECT_EQ(w.findObjectsOfType<Probe>(), (std::vector<Probe*>{onA, onA2, onB}));
    w.destroy(onA);
    w.frame();
    EXPECT_EQ(w.findObjectsOfType<Probe>(), (std::vector<Probe*>{onA2, onB}));

    // Walked in place: what a visit adds waits for the next walk, what it dooms is skipped now.
    std::vector<Probe*> seen;
    Probe* added = nullptr;
    for (Probe* p : w.objectsOfType<Probe>()) {
        seen.push_back(p);
        if (p == onA2) {
            added = &w.createObject("c").addComponent<Probe>();
            w.destroy(&b);
        }
    }
    // Of onA2, onB and the new probe only onA2 was visited: b was doomed during that visit, and
    // the added probe came after the walk had begun.
    EXPECT_EQ(seen, (std::vector<Probe*>{onA2}));
    EXPECT_EQ(w.findObjectsOfType<Probe>(), (std::vector<Probe*>{onA2, added}));
    w.frame();
    GameObject& copy = w.instantiate(a);
    EXPECT_EQ(w.findObjectsOfType<Probe>(), (std::vector<Probe*>{onA2, added, copy.getComponent<Probe>()}));
}

TEST(Objects, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    World w;
    auto& outside = w.createObject("outside");
    auto& tpl = w.createTemplateObject("piece");
    auto& tplChild = w.createTemplateObject("SaveBlock");
    tplChild.transform().setParent(&tpl.transform());
    tplChild.transform().setLocalPosition({2, 0, 0});
    auto& rootProbe = tpl.addComponent<Probe>();
    auto& childProbe = tplChild.addComponent<Probe>();
    rootProbe.target = &tplChild;     // internal object reference
    rootProbe.buddy = &childProbe;    // internal component reference
    childProbe.target = &outside;     // external reference
    childProbe.counter = 7;
    EXPECT_FALSE(tpl.activeInHierarchy());
    EXPECT_EQ(w.findObjectOfType<Probe>(true), nullptr);

    GameObject& copy = w.instantiate(tpl, Vec3{10, 0, 0}, Rotation::identity());
    ASSERT_EQ(copy.transform().childCount(), 1u);
    GameObject& copyChild = copy.transform().child(0)->gameObject();
    auto* cp = copy.getComponent<Probe>();
    auto* ccp = copyChild.getComponent<Probe>();
    // References inside the copied tree are pointed at the matching pieces of the copy: the child
    // and its probe, not the template's. outside is not part of the tree, so it stays as it was.
    EXPECT_EQ(cp->target.get(), &copyChild);
    EXPECT_EQ(cp->buddy.get(), ccp);
    EXPECT_EQ(ccp->target.get(), &outside);
    EXPECT_EQ(ccp->counter, 7);
    EXPECT_EQ(copyChild.name(), "SaveBlock");
    EXPECT_TRUE(copy.activeInHierarchy());
    // The root is placed at x = 10 and the child keeps its local 2, giving 12.
    EXPECT_FLOAT_EQ(copyChild.transform().position().x, 12);
    // The template is untouched.
    EXPECT_EQ(rootProbe.target.get(), &tplChild);
}

TEST(Objects, InstantiateRunsAwakeAndEnableBeforeReturning) {
    std::vector<std::string> j;
    World w;
    // Stays set across instantiate(), so that the copy's probe journals here too. It is static and
    // j is local, so it has to be cleared before the test ends.
    Probe::nextJournal = &j;
    auto& tpl = w.createTemplateObject("t");
    tpl.addComponent<Probe>().label = "t";
    EXPECT_TRUE(j.empty()); // templates never wake
    w.instantiate(tpl);
    Probe::nextJournal = nullptr;
    EXPECT_EQ(j, (std::vector<std::string>{"t:awake", "t:onEnable"}));
}

TEST(Objects, TransformHierarchyKeepsOrDropsWorldPlacement) {
    World w;
    auto& parent = w.createObject("p");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Rotation::euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = w.createObject("c");
    child.transform().setPosition({10, 0, 2});
    child.transform().setParent(&parent.transform(), true);
    EXPECT_NEAR(child.transform().position().z, 2, 1e-4);
    // The parent's quarter turn sends its local z to world x and its local x to world -z. The
    // child is 2 along world z, which is -2 along local x, and halved by the scale gives -1.
    EXPECT_NEAR(child.transform().localPosition().x, -1, 1e-4);
    auto& other = w.createObject("o");
    other.transform().setLocalPosition({0, 0, 1});
    other.transform().setParent(&parent.transform(), false);
    // Here the local placement is kept instead: 1 along local z is doubled by the scale and turned
    // to x, so 10 + 2 = 12.
    EXPECT_NEAR(other.transform().position().x, 12, 1e-4);
    // Refused, since it would make the parent a descendant of its own child. The child list stays
    // as it was, and an index past its end gives null.
    EXPECT_FALSE(parent.transform().setParent(&child.transform()));
    EXPECT_EQ(parent.transform().child(1), &other.transform());
    EXPECT_EQ(parent.transform().child(5), nullptr);
    EXPECT_NEAR(parent.transform().forward().x, 1, 1e-4);
}

// World placements are kept between reads: every kind of change above a transform must reach it,
// also after it was read (kept) and through a level that was not itself read.
TEST(Objects, SiblingIndexMovesWithinItsParentAndClamps) {
    World w;
    auto& p = w.createObject("p").transform();
    Transform* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = &w.createObject(std::string(1, static_cast<char>('a' + i))).transform();
        kids[i]->setParent(&p, false);
    }
    auto order = [&p] {
        std::string s;
        for (Transform* c : p.children())
            s += c->gameObject().name();
        return s;
    };
    // who picks from kids, which keeps its creation order, while index is a place in the current
    // order. 99 clamps to the last place and -5 to the first; the last two cases find b in front
    // already and change nothing.
    const struct {
        int who, index;
        const char* after;
    } cases[] = {{2, 0, "cab"}, {2, 99, "abc"}, {0, 1, "bac"}, {1, -5, "bac"}, {1, 0, "bac"}};
    for (const auto& c : cases) {
        kids[c.who]->setSiblingIndex(c.index);
        EXPECT_EQ(order(), c.after) << "move " << c.who << " to " << c.index;
        EXPECT_EQ(p.child(static_cast<size_t>(kids[c.who]->siblingIndex())), kids[c.who]);
    }
    p.setSiblingIndex(3); // a root has no siblings: nothing happens
    EXPECT_EQ(p.siblingIndex(), 0);
}

TEST(Objects, KeptWorldPlacementFollowsEveryChangeAbove) {
    World w;
    Transform& root = w.createObject("root").transform();
    Transform& mid = w.createObject("mid").transform();
    Transform& leaf = w.createObject("leaf").transform();
    Transform& other = w.createObject("other").transform();
    root.setLocalPosition({10, 0, 0});
    mid.setLocalPosition({0, 5, 0});
    leaf.setLocalPosition({1, 0, 0});
    other.setLocalPosition({0, 0, 100});
    mid.setParent(&root, false);
    leaf.setParent(&mid, false);
    auto near = [](Vec3 a, Vec3 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) < 1e-4f; };
    struct Step {
        const char* change;
        std::function<void()> apply;
        Vec3 leafAt;
    };
    // leafAt is the leaf's world position after the step. Scaling the middle by 2 doubles the
    // leaf's local 1, so x = 20 + 2 = 22. Going back with the world kept, the leaf gets (1, 1,
    // 100) minus (0, 5, 0), halved: (0.5, -2, 50). With the middle then at y = 6, the leaf stands
    // at 6 - 4 = 2.
    std::vector<Step> steps = {
        {"nothing yet", [] {}, {11, 5, 0}},
        {"root moved", [&] { root.setLocalPosition({20, 0, 0}); }, {21, 5, 0}},
        {"middle scaled", [&] { mid.setLocalScale({2, 2, 2}); }, {22, 5, 0}},
        {"root moved in world space", [&] { root.setPosition({0, 0, 0}); }, {2, 5, 0}},
        {"leaf moved under another parent", [&] { leaf.setParent(&other, false); }, {1, 0, 100}},
        {"its new parent moved", [&] { other.translate({0, 1, 0}); }, {1, 1, 100}},
        {"back under the middle, world kept", [&] { leaf.setParent(&mid, true); }, {1, 1, 100}},
        {"the middle moved", [&] { mid.setLocalPosition({0, 6, 0}); }, {1, 2, 100}},
        {"the middle taken out", [&] { mid.setParent(nullptr, false); }, {1, 2, 100}},
        {"the old root moved (no longer above)", [&] { root.setLocalPosition({50, 0, 0}); }, {1, 2, 100}},
    };
    for (const Step& s : steps) {
        s.apply();
        EXPECT_TRUE(near(leaf.position(), s.leafAt)) << s.change << ": " << leaf.position().x << ", "
                                                     << leaf.position().y << ", " << leaf.position().z;
    }
    // Rotation and scale come from the same kept placement.
    mid.setLocalRotation(Rotation::euler(0, 90, 0));
    EXPECT_NEAR(leaf.forward().x, mid.forward().x, 1e-5);
    mid.setLocalScale({3, 3, 3});
    EXPECT_NEAR(leaf.lossyScale().x, 1.5, 1e-6); // its own 0.5 kept the world scale of 1 on the way back
    // Reflection writes (loads, copies) land directly in the fields.
    Transform& copy = w.instantiate(mid.gameObject()).transform();
    // Without a position given, the copy stands where its source stands, and its child has to be
    // placed through the copied turn and scale.
    EXPECT_TRUE(near(copy.position(), mid.position()));
    ASSERT_EQ(copy.childCount(), 1u);
    EXPECT_TRUE(near(copy.child(0)->position(), leaf.position()));
}

namespace {
// Lookups remember a type test's answer per concrete class; these classes put the component
// part at an offset and add a second base, where a remembered pointer offset could go wrong.
struct Ledger {
    // The virtual destructor and the place as first base put Ledger at the start of Offset in the
    // usual object layouts, which moves the Behaviour part further in.
    virtual ~Ledger() = default;
    double entries[3] = {};
};
struct Marker {
    virtual ~Marker() = default;
};
struct Offset final : Ledger, Behaviour {
    ENG_COMPONENT(Offset)
};
// Here the component part comes first, and the cast to Marker is the one that has to move the
// pointer.
struct Marked final : Behaviour, Marker {
    ENG_COMPONENT(Marked)
};
} // namespace

TEST(Objects, ComponentLookupsAgreeWithTheLanguagesCastForEveryClassShape) {
    World w;
    auto& go = w.createObject("x");
    Component* parts[] = {&go.addComponent<Probe>(), &go.addComponent<Offset>(), &go.addComponent<Marked>()};
    // Twice over: the second pass is answered from what the first remembered.
    for (int pass = 0; pass < 2; ++pass) {
        for (Component* c : parts) {
            SCOPED_TRACE(std::string(c->typeName()) + " pass " + std::to_string(pass));
            // dynamic_cast is the measure, nulls included: a Probe is neither an Offset nor a
            // Marker, and both kinds of cast have to say so.
            EXPECT_EQ(componentCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
            EXPECT_EQ(componentCast<Offset>(c), dynamic_cast<Offset*>(c));
            EXPECT_EQ(componentCast<Marker>(c), dynamic_cast<Marker*>(c));
            EXPECT_EQ(componentCast<Ledger>(c), dynamic_cast<Ledger*>(c));
            EXPECT_EQ(componentCast<Probe>(c), dynamic_cast<Probe*>(c));
        }
        EXPECT_EQ(go.getComponents<Behaviour>().size(), 3u);
        EXPECT_EQ(go.getComponent<Marker>(), dynamic_cast<Marker*>(parts[2]));
        EXPECT_EQ(go.getComponent<Ledger>(), dynamic_cast<Ledger*>(parts[1]));
        ASSERT_NE(go.getComponent<Offset>(), nullptr);
        // Compared as void*, because comparing the typed pointers would first convert Offset* to
        // Component* and find them equal. The differing addresses prove that a component part away
        // from the object's start is really exercised.
        EXPECT_NE(static_cast<void*>(go.getComponent<Offset>()), static_cast<void*>(parts[1]));
    }
}
