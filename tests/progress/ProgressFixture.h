#pragma once

#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/scene/SceneSource.h"
#include "platform/scene/World.h"
#include "progress/GameManager.h"

namespace progress_test {

/// Scenes built by code, by build index: enough for loads, reloads and survivors.
class CodeScenes final : public eng::SceneSource {
public:
    std::map<int, std::function<void(eng::World&)>> scenes;
    int builds = 0;

    bool build(eng::World& world, const eng::SceneRequest& request, int& buildIndex, std::string& name,
               const std::function<void()>& unloadPrevious) override {
        auto it = scenes.find(request.index);
        if (it == scenes.end())
            return false;
        unloadPrevious();
        world.buildBatch([&] { it->second(world); });
        buildIndex = request.index;
        name = "Scene" + std::to_string(request.index);
        ++builds;
        return true;
    }
};

/// A headless world with its store bound to the progress properties, as the program does.
struct ProgressTest : ::testing::Test {
    eng::test::TestWorld tw;
    eng::World& world = tw.world();
    CodeScenes scenes;

    ProgressTest() {
        GameManager::UseStore(&tw.store());
        world.setSceneSource(&scenes);
    }

    /// Loads a build index now, as the program does at start-up.
    void startIn(int index) {
        world.loadScene(index);
        ASSERT_TRUE(world.applySceneLoad());
    }
};

} // namespace progress_test
