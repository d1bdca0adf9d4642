/*
 * Runs the game's content check over content staged in memory, without reading files. The fixture
 * stages a course that passes: one piece in each pool, one win piece, and a director with its
 * block container. The other tests then break part of it and read the reported problems, whose
 * order, file and field path are part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/data/ContentCheck.h"
#include "platform/scene/World.h"
#include "run/BlockController.h"
#include "run/GameSceneManager.h"
#include "run/RunComponents.h"

namespace {

constexpr const char* kFolders[] = {"Prefabs/Blocks/Scenario/VeryEasy", "Prefabs/Blocks/Scenario/Easy",
                                    "Prefabs/Blocks/Scenario/Normal",   "Prefabs/Blocks/Scenario/Hard",
                                    "Prefabs/Blocks/Scenario/VeryHard", "Prefabs/Blocks/Hazards"};

/// Content as validation stages it: template objects only.
struct ContentCheckTest : ::testing::Test {
    // The world comes before content, which is initialised from it; members are built in
    // declaration order.
    eng::World world{eng::WorldOptions{.logToStderr = false}};
    eng::LoadedContent content{world, {}, {}};
    GameSceneManager* director = nullptr;
    eng::GameObject* container = nullptr;

    ContentCheckTest() {
        for (const char* folder : kFolders)
            addPiece(std::string(folder) + "/A", 8);
        eng::GameObject& win = addPiece("Prefabs/Blocks/Win/W", 8);
        eng::GameObject& gm = world.createTemplateObject("GM");
        director = &gm.addComponent<GameSceneManager>();
        container = &world.createTemplateObject("Blocks");
        director->blockContainer = container;
        director->winPieces = {{"Prefabs/Blocks/Win/W", &win}};
        // The director's object goes first in the scene and the director is its first component,
        // which is where the /objects/0/components/0 paths expected below come from.
        content.scenes.push_back({"Run", "scenes/Run.json", {&gm, container}});
    }

    eng::GameObject& addPiece(const std::string& path, float size) {
        eng::GameObject& root = world.createTemplateObject(path);
        root.addComponent<BlockController>().size = size;
        content.templates.push_back({path, &root});
        return root;
    }

    eng::Problems check() {
        eng::Problems out;
        runContentCheck()(content, out);
        return out;
    }
};

TEST_F(ContentCheckTest, SoundCourseHasNoProblem) { EXPECT_TRUE(check().empty()); }

TEST_F(ContentCheckTest, RefusesAnEmptyPool) {
    // rfind with position 0 matches only at the start of the path, so VeryHard pieces stay.
    std::erase_if(content.templates, [](const auto& t) { return t.path.rfind("Prefabs/Blocks/Scenario/Hard/", 0) == 0; });
    eng::Problems p = check();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].file, "Resources/Prefabs/Blocks/Scenario/Hard");
    EXPECT_NE(p[0].reason.find("empty"), std::string::npos);
}

TEST_F(ContentCheckTest, VeryHardIsNotTheHardPool) {
    // "Hard/" must not be satisfied by "VeryHard/" pieces.
    std::erase_if(content.templates, [](const auto& t) { return t.path == "Prefabs/Blocks/Scenario/Hard/A"; });
    EXPECT_EQ(check().size(), 1u);
}

TEST_F(ContentCheckTest, RefusesPiecesWithoutAPositiveSize) {
    addPiece("Prefabs/Blocks/Hazards/Zero", 0);
    addPiece("Prefabs/Blocks/Scenario/Easy/Sub/Negative", -2);
    // A template with no BlockController has no size at all and must be refused like a zero or
    // negative one.
    content.templates.push_back({"Prefabs/Blocks/Scenario/Easy/Bare", &world.createTemplateObject("Bare")});
    director->winPieces.push_back({"Prefabs/Blocks/Win/Missing", nullptr});
    eng::Problems p = check();
    // Problems follow the pools, not the order of adding: Zero was added first but comes third,
    // after both Easy pieces, and the scene's own problem comes last. Negative shows that a piece
    // in a subfolder belongs to the pool above it. The missing win piece has index 1 because the
    // fixture's valid one holds 0.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].file, "Resources/Prefabs/Blocks/Scenario/Easy/Sub/Negative.json");
    EXPECT_EQ(p[1].file, "Resources/Prefabs/Blocks/Scenario/Easy/Bare.json");
    EXPECT_EQ(p[2].file, "Resources/Prefabs/Blocks/Hazards/Zero.json");
    EXPECT_EQ(p[3].file, "scenes/Run.json");
    EXPECT_EQ(p[3].path, "/objects/0/components/0/fields/winPieces/1");
}

TEST_F(ContentCheckTest, RefusesAnEmptyWinPoolAndAContainerAwayFromTheOrigin) {
    director->winPieces.clear();
    container->transform().setPosition({0, 0.5f, 0});
    eng::Problems p = check();
    // A misplaced container is reported against the director's blockContainer field, not against
    // the container object itself.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].path, "/objects/0/components/0/fields/winPieces");
    EXPECT_EQ(p[1].path, "/objects/0/components/0/fields/blockContainer");

    container->transform().setPosition({0, 0, 0});
    container->transform().setRotation(eng::Rotation::euler(0, 90, 0));
    EXPECT_FALSE(check().empty());
    container->transform().setRotation(eng::Rotation::identity());
    container->transform().setLocalScale({2, 2, 2});
    EXPECT_FALSE(check().empty());
}

} // namespace
