/*
 * Runs eng::runPrefsCommand in process against a temporary folder and checks its exit code, its
 * two output streams and what is stored afterwards. The prefs() helper turns plain strings into
 * eng::PrefsArgs and returns an Outcome, so one call stands for one command line. Tests chain
 * calls on the same folder, and a final get or list shows what the earlier ones left there. Tables
 * of cases cover refused usage and type changes, and the last test takes the folder's lock itself
 * to play the part of a running game.
 */
#include "platform/store/PrefsCommand.h"
#include "platform/store/DataFolderLock.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// The defaults let a test give only the words its action needs; the rest arrive as empty strings.
// The braces below fill PrefsArgs by position, and the four strings share a type, so swapping two
// of them would still compile.
Outcome prefs(const std::filesystem::path& dir, std::string action, std::string key = "", std::string type = "",
          std::string value = "", bool changeType = false) {
    std::ostringstream out, err;
    eng::PrefsArgs args{std::move(action), std::move(key), std::move(type), std::move(value), dir, changeType};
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
    // The tab inside the value is listed as a backslash and a t, because real tabs separate the
    // columns here; get, above, prints the same value raw.
    EXPECT_EQ(prefs(dir, "list").out, "CoinCount\tint\t-12\nsound\tstring\tOn\\tand on\n");

    // Keys are matched by case: CoinCount is stored at this point, yet coincount is not found.
    const Outcome missing = prefs(dir, "get", "coincount");
    EXPECT_EQ(missing.code, eng::prefsNoKey);
    EXPECT_NE(missing.err.find("coincount"), std::string::npos);

    EXPECT_EQ(prefs(dir, "delete", "CoinCount").code, eng::prefsOk);
    // Deleting a key that is already gone is reported as a missing key, not as success.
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
        {{"set", "CoinCount", "int", "-2147483649"}},
        {{"set", "CoinCount", "int", "+-5"}},
        {{"set", "CoinCount", "int", " 5"}},
        {{"set", "CoinCount", "int", "+"}},
    };
    for (const auto& c : cases) {
        auto a = c.args;
        // Pads the words to four with empty strings so that a[1] to a[3] exist. A case such as
        // {"get"} therefore runs with an empty key.
        a.resize(4);
        const Outcome run = prefs(dir, a[0], a[1], a[2], a[3]);
        EXPECT_EQ(run.code, eng::prefsBadUsage) << a[0] << " " << a[1] << " " << a[2] << " " << a[3];
        EXPECT_FALSE(run.err.empty());
    }
    // The cases share one folder, so a single list at the end shows whether a refused one of them
    // wrote something.
    EXPECT_EQ(prefs(dir, "list").out, "");
    // The largest 32-bit value passes, while 2147483648 and -2147483649 in the table lie one past
    // either end. One leading plus is accepted and is gone when the value is read back.
    EXPECT_EQ(prefs(dir, "set", "CoinCount", "int", "+2147483647").code, eng::prefsOk);
    EXPECT_EQ(prefs(dir, "get", "CoinCount").out, "2147483647\n");
}

// A set of the other type would leave every reader of the key finding it absent, so it takes
// an explicit --change-type or a delete first; a refused set writes nothing.
TEST(PrefsCommand, ASetThatWouldChangeAStoredTypeIsRefusedUnlessAskedFor) {
    struct Case {
        const char* key;
        const char* type;
        const char* value;
        bool changeType;
        int code;
        const char* list; // the whole store afterwards
        // Part of the expected error text. An empty string is found in any text, so the cases that
        // succeed check nothing about the error stream.
        const char* errHas;
    } cases[] = {
        {"CoinCount", "string", "5", false, eng::prefsBadUsage, "CoinCount\tint\t7\nname\tstring\tBo\n",
         "\"CoinCount\" holds an int, not a string; nothing written. To change its type, run \"prefs delete "
         "CoinCount\" first or add --change-type."},
        {"name", "int", "5", false, eng::prefsBadUsage, "CoinCount\tint\t7\nname\tstring\tBo\n",
         "\"name\" holds a string, not an int"},
        {"CoinCount", "string", "5", true, eng::prefsOk, "CoinCount\tstring\t5\nname\tstring\tBo\n", ""},
        {"name", "int", "5", true, eng::prefsOk, "CoinCount\tint\t7\nname\tint\t5\n", ""},
        {"CoinCount", "int", "9", false, eng::prefsOk, "CoinCount\tint\t9\nname\tstring\tBo\n", ""},
        {"name", "string", "Al", false, eng::prefsOk, "CoinCount\tint\t7\nname\tstring\tAl\n", ""},
        {"fresh", "string", "x", false, eng::prefsOk, "CoinCount\tint\t7\nfresh\tstring\tx\nname\tstring\tBo\n",
         ""},
        // A bad number is refused before the store is looked at, flag or not.
        {"name", "int", "5x", true, eng::prefsBadUsage, "CoinCount\tint\t7\nname\tstring\tBo\n",
         "is not a 32-bit integer"},
    };
    // Each case starts from a new store holding CoinCount 7 and name Bo, so the expected lists do
    // not depend on the order of the table.
    for (const auto& c : cases) {
        eng::test::TempFolder folder;
        const auto& dir = folder.path();
        ASSERT_EQ(prefs(dir, "set", "CoinCount", "int", "7").code, eng::prefsOk);
        ASSERT_EQ(prefs(dir, "set", "name", "string", "Bo").code, eng::prefsOk);
        const Outcome run = prefs(dir, "set", c.key, c.type, c.value, c.changeType);
        SCOPED_TRACE(std::string(c.key) + " " + c.type + " " + c.value + (c.changeType ? " --change-type" : ""));
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
        EXPECT_EQ(prefs(dir, "list").out, c.list);
    }
}

// While a game holds the data folder, a change would be lost under the game's own writes (or undo
// them): every write is refused and writes nothing; reads go on.
TEST(PrefsCommand, WritesWaitForAGameOnTheFolderReadsDoNot) {
    eng::test::TempFolder folder;
    const auto& dir = folder.path();
    ASSERT_EQ(prefs(dir, "set", "CoinCount", "int", "7").code, eng::prefsOk);
    const std::string stored = prefs(dir, "list").out;
    {
        // The lock is held until this block ends. The same set of CoinCount to 9 is refused inside
        // the block and must go through after it.
        const eng::DataFolderLock game = eng::DataFolderLock::take(dir);
        ASSERT_TRUE(game.held());
        const std::vector<std::vector<std::string>> writes = {
            {"set", "CoinCount", "int", "9"}, {"set", "fresh", "string", "x"}, {"delete", "CoinCount"}, {"reset"}};
        for (auto a : writes) {
            a.resize(4);
            const Outcome run = prefs(dir, a[0], a[1], a[2], a[3]);
            EXPECT_EQ(run.code, eng::prefsFailed) << a[0];
            // The process named in the message is this test's own, since it took the lock itself.
            EXPECT_NE(run.err.find("prefs " + a[0] + ": the data folder " + dir.string() +
                                   " is in use by another copy of the program (process " + std::to_string(getpid()) +
                                   "); nothing written"),
                      std::string::npos)
                << run.err;
        }
        EXPECT_EQ(prefs(dir, "get", "CoinCount").out, "7\n");
        EXPECT_EQ(prefs(dir, "list").out, stored);
    }
    EXPECT_EQ(prefs(dir, "set", "CoinCount", "int", "9").code, eng::prefsOk);
    EXPECT_EQ(prefs(dir, "get", "CoinCount").out, "9\n");
}

} // namespace
