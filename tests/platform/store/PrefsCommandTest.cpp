#include "platform/store/PrefsCommand.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome prefs(const std::filesystem::path& dir, std::string action, std::string key = "", std::string type = "",
          std::string value = "") {
    std::ostringstream out, err;
    eng::PrefsArgs args{std::move(action), std::move(key), std::move(type), std::move(value), dir};
    const int code = eng::runPrefsCommand(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(PrefsCommand, SetGetListDeleteReset) {
    eng::test::TempFolder folder;
    const auto& dir = folder.path();
    EXPECT_EQ(prefs(dir, "set", "CoinCount", "int", "-12").code, eng::prefsOk);
    EXPECT_EQ(prefs(dir, "set", "sound", "string", "On\tand on").code, eng::prefsOk);
    EXPECT_EQ(prefs(dir, "get", "CoinCount").out, "-12\n");
    EXPECT_EQ(prefs(dir, "get", "sound").out, "On\tand on\n");
    EXPECT_EQ(prefs(dir, "list").out, "CoinCount\tint\t-12\nsound\tstring\tOn\\tand on\n");

    const Outcome missing = prefs(dir, "get", "coincount");
    EXPECT_EQ(missing.code, eng::prefsNoKey);
    EXPECT_NE(missing.err.find("coincount"), std::string::npos);

    EXPECT_EQ(prefs(dir, "delete", "CoinCount").code, eng::prefsOk);
    EXPECT_EQ(prefs(dir, "delete", "CoinCount").code, eng::prefsNoKey);
    EXPECT_EQ(prefs(dir, "reset").code, eng::prefsOk);
    EXPECT_EQ(prefs(dir, "list").out, "");
}

TEST(PrefsCommand, BadUsageIsRefusedAndWritesNothing) {
    eng::test::TempFolder folder;
    const auto& dir = folder.path();
    struct Case {
        std::vector<std::string> args;
    } cases[] = {
        {{"frobnicate"}},
        {{"get"}},
        {{"set", "CoinCount", "float", "1"}},
        {{"set", "CoinCount", "int", "12x"}},
        {{"set", "CoinCount", "int", "2147483648"}},
        {{"set", "CoinCount", "int", ""}},
    };
    for (const auto& c : cases) {
        auto a = c.args;
        a.resize(4);
        const Outcome run = prefs(dir, a[0], a[1], a[2], a[3]);
        EXPECT_EQ(run.code, eng::prefsBadUsage) << a[0] << " " << a[1] << " " << a[2] << " " << a[3];
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_EQ(prefs(dir, "list").out, "");
    EXPECT_EQ(prefs(dir, "set", "CoinCount", "int", "+2147483647").code, eng::prefsOk);
    EXPECT_EQ(prefs(dir, "get", "CoinCount").out, "2147483647\n");
}

} // namespace
