#pragma once

#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "hop/FreeGiftController.h"
#include "platform/scene/SceneSource.h"
#include "platform/scene/World.h"

namespace hop_test {

/// Scenes built by code, by name; a load of an unknown name is refused.
class NamedScenes final : public eng::SceneSource {
public:
    std::map<std::string, std::function<void(eng::World&)>, std::less<>> scenes;
    std::vector<std::string> loaded;

    bool build(eng::World& world, const eng::SceneRequest& request, int& buildIndex, std::string& name,
               const std::function<void()>& unloadPrevious) override {
        auto it = scenes.find(request.name);
        if (request.byIndex || it == scenes.end())
            return false;
        unloadPrevious();
        world.buildBatch([&] { it->second(world); });
        buildIndex = static_cast<int>(std::distance(scenes.begin(), it));
        name = request.name;
        loaded.push_back(name);
        return true;
    }
};

/// A headless world with scenes by name and the gift timer bound to it, as the program does.
struct HopTest : ::testing::Test {
    eng::test::TestWorld tw;
    eng::World& world = tw.world();
    NamedScenes scenes;

    HopTest() {
        world.setSceneSource(&scenes);
        FreeGiftController::UseWorld(&world);
        // Every scene a test names exists, empty unless the test fills it.
        for (const char* s : {"Splash", "GamePlay", "Settings", "Shop", "MainMenu"})
            scenes.scenes[s] = [](eng::World&) {};
    }

    void startIn(const std::string& name) {
        world.loadScene(name);
        ASSERT_TRUE(world.applySceneLoad());
    }
};

} // namespace hop_test
