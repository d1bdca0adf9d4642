/*
 * Fills an empty registry through registerRunComponents() and reads back, by type name, the fields
 * and operations each component declares. Scene files and buttons refer to these by string, so a
 * renamed one would still compile and fail only when looked up.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeclaredFields.h"
#include "run/RunComponents.h"

using eng::test::declared;

// The program registers the ball run through this one call: it must bring the progress layer's
// components with the run's own.
TEST(RunRegistration, ScenesCanNameEveryBallRunComponentAndTheMenusOperations) {
    eng::ComponentRegistry r;
    registerRunComponents(r);
    // The returned declarations are dropped here: for these types only the lookup by name matters.
    for (const char* type :
         {"BlockController", "SpikeController", "DestroyableBlock", "DropShadow", "CameraMovement", "CoinCollectable",
          "GameSceneManager", "Game_Init", "PlayerController", "MenuUSS", "Key", "Door", "JumpControl", "SceneLink",
          "AutoPlayer", "FireControl", "BulletController", "PendulumAxe", "PixelCamera", "GameManager", "AudioManager", "GameMaster", "Checkpoints", "PlayerPos", "Teleport"})
        declared(r, type);

    eng::test::DeclaredFields menu = declared(r, "MenuUSS");
    // Whole lists are compared, so an added, renamed or reordered field fails as well as a missing
    // one.
    EXPECT_EQ(menu.fields, (std::vector<std::string>{"GameIsPaused", "GSM", "player", "RespPos", "GM", "pauseMenuUI",
                                                     "ResumeButton", "PauseButton", "MainMenuButton", "NextLevelButton",
                                                     "ToLevelSelectButton", "RetryButton", "QuitButton", "ADButton",
                                                     "maxLevels"}));
    EXPECT_EQ(menu.ops, (std::vector<std::string>{"Pause", "UnPause", "MenuTo", "LevelSelectionTo", "Quit", "Restart",
                                                  "NextLevel", "ReviveAD"}));

    // Kept in a named vector because both iterators given to std::find must come from the same
    // container. Only Shoot is required, so other operations can change freely.
    const std::vector<std::string> ballOps = declared(r, "PlayerController").ops;
    EXPECT_NE(std::find(ballOps.begin(), ballOps.end(), "Shoot"), ballOps.end());
    EXPECT_EQ(declared(r, "FireControl").fields, (std::vector<std::string>{"onFire", "button"}));
}
