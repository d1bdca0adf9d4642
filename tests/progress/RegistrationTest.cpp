#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "progress/ProgressComponents.h"

namespace {

/// Lists what a component declares: fields, and operations apart.
struct Declared final : eng::IgnoringFields {
    std::vector<std::string> fields, ops;
    void value(std::string_view n, bool&) override { fields.emplace_back(n); }
    void value(std::string_view n, float&) override { fields.emplace_back(n); }
    void value(std::string_view n, eng::Vec3&) override { fields.emplace_back(n); }
    void reference(std::string_view n, eng::RefAccess&) override { fields.emplace_back(n); }
    void list(std::string_view n, eng::ListAccess&) override { fields.emplace_back(n); }
    void operation(std::string_view n, const std::function<void()>&) override { ops.emplace_back(n); }
};

Declared declared(const eng::ComponentRegistry& r, std::string_view type) {
    Declared d;
    auto c = r.create(type);
    EXPECT_NE(c, nullptr) << type;
    if (c) {
        EXPECT_EQ(c->typeName(), type);
        c->reflect(d);
    }
    return d;
}

} // namespace

TEST(ProgressRegistration, ScenesCanNameEveryComponentItsFieldsAndTheOperationsButtonsCall) {
    eng::ComponentRegistry r;
    registerProgressComponents(r);
    for (const char* type : {"GameManager", "MenuUSS", "AudioManager", "GameMaster", "Checkpoints", "PlayerPos",
                             "Teleport", "Key", "Door"})
        declared(r, type);

    Declared menu = declared(r, "MenuUSS");
    EXPECT_EQ(menu.fields, (std::vector<std::string>{"GameIsPaused", "GSM", "player", "RespPos", "GM", "pauseMenuUI",
                                                     "ResumeButton", "PauseButton", "MainMenuButton", "NextLevelButton",
                                                     "ToLevelSelectButton", "RetryButton", "QuitButton", "ADButton",
                                                     "maxLevels"}));
    EXPECT_EQ(menu.ops, (std::vector<std::string>{"Pause", "UnPause", "MenuTo", "LevelSelectionTo", "Quit", "Restart",
                                                  "NextLevel", "ReviveAD"}));
    EXPECT_EQ(declared(r, "GameManager").ops, std::vector<std::string>{"ResetValues"});
    EXPECT_EQ(declared(r, "AudioManager").fields, std::vector<std::string>{"sounds"});
    EXPECT_EQ(declared(r, "GameMaster").fields, std::vector<std::string>{"lastCheckpointPos3D"});
    EXPECT_EQ(declared(r, "PlayerPos").fields, std::vector<std::string>{"playerGO"});
    EXPECT_EQ(declared(r, "Teleport").fields, (std::vector<std::string>{"playerTransform", "TeleportExit"}));
}
