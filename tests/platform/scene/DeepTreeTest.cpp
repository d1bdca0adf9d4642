#include <gtest/gtest.h>

#include "Probe.h"

using namespace eng;

namespace {
constexpr int kDepth = 100000;

// A template chain kDepth deep, each level one unit above its parent, with a probe at the bottom
// that refers to the top.
GameObject& templateChain(World& w) {
    GameObject& top = w.createTemplateObject("level0");
    GameObject* leaf = &top;
    for (int i = 1; i < kDepth; ++i) {
        GameObject& next = w.createTemplateObject("level" + std::to_string(i));
        next.transform().setParent(&leaf->transform(), false);
        next.transform().setLocalPosition({0, 1, 0});
        leaf = &next;
    }
    leaf->addComponent<Probe>().target = &top;
    return top;
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}
} // namespace

// Every tree walk is a loop: a chain this deep would overflow the call stack of a recursive one.
TEST(DeepTrees, AHundredThousandDeepChainCopiesDeactivatesAndDestroys) {
    std::vector<std::string> journal; // outlives the world
    Probe::nextJournal = &journal; // the copy's probe journals here
    Probe::nextLabel = "leaf";
    World w(WorldOptions{.logToStderr = false});
    GameObject& tpl = templateChain(w);

    GameObject& copy = w.instantiate(tpl);
    std::vector<GameObject*> tree = copy.subtree();
    ASSERT_EQ(tree.size(), static_cast<size_t>(kDepth));
    Probe* leaf = copy.getComponentInChildren<Probe>();
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(&leaf->gameObject(), tree.back());
    EXPECT_EQ(depthOf(leaf->transform()), kDepth - 1);
    EXPECT_EQ(leaf->target.get(), &copy); // remapped into the copy, across the whole depth
    EXPECT_EQ(leaf->transform().position().y, static_cast<float>(kDepth - 1));
    EXPECT_EQ(journal, (std::vector<std::string>{"leaf:awake", "leaf:onEnable"}));
    EXPECT_EQ(w.objectCount(), static_cast<size_t>(kDepth));

    copy.setActive(false);
    EXPECT_FALSE(leaf->gameObject().activeInHierarchy());
    EXPECT_EQ(copy.getComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(copy.getComponentsInChildren<Probe>(true).size(), 1u);
    copy.setActive(true);
    EXPECT_EQ(journal.back(), "leaf:onEnable");

    w.frame();
    EXPECT_EQ(journal.back(), "leaf:lateUpdate"); // it runs
    w.destroy(&copy);
    EXPECT_TRUE(tree.back()->destroyPending());
    w.frame();
    EXPECT_EQ(w.objectCount(), 0u);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()),
              (std::vector<std::string>{"leaf:onDisable", "leaf:onDestroy"}));
    Probe::nextJournal = nullptr;
}
