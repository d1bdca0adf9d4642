/*
 * Feeds AutoPlayer::leadsIntoTheRun a table of control calls, some on scene links and some on the
 * menu, and checks which ones count as a way into the run.
 */
#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "progress/MainMenuManager.h"
#include "run/AutoPlayer.h"
#include "run/SceneLink.h"

// The menu walk presses only what loads the run, whatever else a menu offers.
TEST(AutoPlayerMenu, OnlyAControlThatLoadsTheRunLeadsIntoIt) {
    eng::World world(eng::WorldOptions{.logToStderr = false});
    auto link = [&](int index, const char* name) -> SceneLink& {
        auto& l = world.createObject("Link").addComponent<SceneLink>();
        l.buildIndex = index;
        l.sceneName = name;
        return l;
    };
    auto& menu = world.createObject("Menu").addComponent<MainMenuManager>();
    // The scene name outweighs the build index: index 2 leads in when the name is empty but not
    // with "Splash", and "Run" leads in even at index 0. The calls point at components the world
    // holds, so the world has to outlive this table.
    const struct {
        const char* what;
        eng::OperationCall call;
        bool leads;
    } cases[] = {
        {"link to build index 2", {&link(2, ""), "Load"}, true},
        {"link to the store's index", {&link(7, ""), "Load"}, false},
        {"link to the level selection", {&link(1, ""), "Load"}, false},
        {"link to \"Run\" by name", {&link(0, "Run"), "Load"}, true},
        {"link to the other mode", {&link(2, "Splash"), "Load"}, false},
        {"menu loading \"Run\"", {&menu, "LoadLevelByName", "Run"}, true},
        {"menu loading the store", {&menu, "LoadLevelByName", "CannonStore"}, false},
        {"menu reward", {&menu, "IncrementCoins"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoPlayer::leadsIntoTheRun(c.call), c.leads) << c.what;
}
