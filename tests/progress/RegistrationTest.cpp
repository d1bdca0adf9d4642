/*
 * Fills an empty registry with the progress components and checks which type, field and operation
 * names it then offers. Scene files and buttons refer to these by text, so a name changed in the
 * code alone would break content without any compile error. The registration has to come first,
 * because each lookup reads the same registry.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeclaredFields.h"
#include "progress/ProgressComponents.h"

using eng::test::declared;

TEST(ProgressRegistration, ScenesCanNameEveryComponentItsFieldsAndTheOperationsButtonsCall) {
    eng::ComponentRegistry r;
    registerProgressComponents(r);
    // This loop asks only that each type is known; the checks after it pin down the exact lists
    // for the types that scenes set up in detail.
    for (const char* type : {"GameManager", "AudioManager", "GameMaster", "Checkpoints", "PlayerPos", "Teleport", "MainMenuManager",
                             "Cannon", "CannonArray", "CannonMount", "CardPanel", "StoreManager", "BuyAndUseCard",
                             "GameplayManager", "ContinueLevelText"})
        declared(r, type);
    // Lists are compared whole and in order, so a field that is added, dropped or moved has to be
    // changed here too.
    EXPECT_EQ(declared(r, "MainMenuManager").fields, (std::vector<std::string>{"currentCoinText", "frequency", "adCoin"}));
    EXPECT_EQ(declared(r, "MainMenuManager").ops,
              (std::vector<std::string>{"IncrementCoins", "IncrementCoinsByAd", "LoadLevelByName", "Quit"}));
    EXPECT_EQ(declared(r, "StoreManager").fields,
              (std::vector<std::string>{"coinCountText", "notEnoughCoinsPanel", "justBoughtCannon", "decrementTimeConstant",
                                        "timeBetweenDecrement", "scrollArea", "equippedCannonPanel", "varScrollLength",
                                        "varScrollTransformX", "varScrollTransformY", "varScrollTransformZ"}));
    EXPECT_EQ(declared(r, "StoreManager").ops, (std::vector<std::string>{"CloseNECPanel", "DecrementCoins"}));
    EXPECT_EQ(declared(r, "CardPanel").fields,
              (std::vector<std::string>{"cannonName", "cannonPrice", "cannonImage", "buyAndUseButton"}));
    EXPECT_EQ(declared(r, "CannonArray").fields, (std::vector<std::string>{"cannonImages", "cannonPrefabs"}));
    EXPECT_EQ(declared(r, "BuyAndUseCard").ops, std::vector<std::string>{"CheckButtonInfo"});

    EXPECT_EQ(declared(r, "GameManager").ops, std::vector<std::string>{"ResetValues"});
    EXPECT_EQ(declared(r, "AudioManager").fields, std::vector<std::string>{"sounds"});
    EXPECT_EQ(declared(r, "GameMaster").fields, std::vector<std::string>{"lastCheckpointPos3D"});
    EXPECT_EQ(declared(r, "PlayerPos").fields, std::vector<std::string>{"playerGO"});
    // Capitals count: "TeleportExit" starts with one and "playerTransform" does not, and a scene
    // must spell them the same way.
    EXPECT_EQ(declared(r, "Teleport").fields, (std::vector<std::string>{"playerTransform", "TeleportExit"}));
}
