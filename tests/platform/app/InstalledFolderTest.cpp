/*
 * Builds small folder trees and checks that, for a program at prefix/bin/game, the data folder
 * prefix/share/game is found only when it holds a build.json that is a file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "platform/app/InstalledFolder.h"

namespace {

namespace fs = std::filesystem;

// The folders come first because an ofstream does not create them, and opening the file would fail
// silently.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{}";
}

TEST(InstalledFolder, FoundBesideTheProgramOnlyWhenItHoldsABuildList) {
    eng::test::TempFolder root;
    const fs::path prefix = root.path() / "prefix";
    touch(prefix / "bin" / "game");
    EXPECT_FALSE(eng::installedShareFolder(prefix / "bin" / "game", "game")) << "no share folder";

    fs::create_directories(prefix / "share" / "game");
    EXPECT_FALSE(eng::installedShareFolder(prefix / "bin" / "game", "game")) << "share folder without build.json";

    touch(prefix / "share" / "game" / "build.json");
    auto found = eng::installedShareFolder(prefix / "bin" / "game", "game");
    ASSERT_TRUE(found);
    // Paths compare element by element, so a result that still held `bin/..` would not be equal to
    // this one.
    EXPECT_EQ(*found, (prefix / "share" / "game").lexically_normal());
    EXPECT_FALSE(eng::installedShareFolder(prefix / "bin" / "game", "other")) << "another program's folder";

    // A build.json that is a folder is no build list.
    fs::create_directories(root.path() / "odd" / "share" / "game" / "build.json");
    EXPECT_FALSE(eng::installedShareFolder(root.path() / "odd" / "bin" / "game", "game"));
    EXPECT_FALSE(eng::installedShareFolder(fs::path(), "game"));
}

} // namespace
