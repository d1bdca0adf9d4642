#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeclaredFields.h"
#include "progress/ProgressComponents.h"

using eng::test::declared;

TEST(ProgressRegistration, ScenesCanNameEveryComponentItsFieldsAndTheOperationsButtonsCall) {
    eng::ComponentRegistry r;
    registerProgressComponents(r);
    for (const char* type : {"GameManager", "AudioManager", "GameMaster", "Checkpoints", "PlayerPos", "Teleport"})
        declared(r, type);

    EXPECT_EQ(declared(r, "GameManager").ops, std::vector<std::string>{"ResetValues"});
    EXPECT_EQ(declared(r, "AudioManager").fields, std::vector<std::string>{"sounds"});
    EXPECT_EQ(declared(r, "GameMaster").fields, std::vector<std::string>{"lastCheckpointPos3D"});
    EXPECT_EQ(declared(r, "PlayerPos").fields, std::vector<std::string>{"playerGO"});
    EXPECT_EQ(declared(r, "Teleport").fields, (std::vector<std::string>{"playerTransform", "TeleportExit"}));
}
