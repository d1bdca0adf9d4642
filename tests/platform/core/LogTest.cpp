/*
 * Checks the two places a log line goes: a list in memory, which a limit trims to the newest
 * lines, and a file, which keeps them all. A file already at its size limit is moved aside when
 * the log opens it.
 */
#include "platform/core/Log.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LogTest, AMemoryLimitKeepsTheNewestLinesAndTheFileKeepsThemAll) {
    eng::test::TempFolder folder;
    eng::Log log;
    log.setQuiet(true);
    ASSERT_TRUE(log.openFile(folder.path() / "log.txt"));
    log.line("first");
    log.setMemoryLimit(10);
    for (int i = 0; i < 10000; ++i) {
        log.line("line " + std::to_string(i));
        // The list may grow to twice the limit before it is trimmed, but it must hold at least the
        // newest 10 lines.
        ASSERT_LE(log.lines().size(), 20u);
    }
    EXPECT_GE(log.lines().size(), 10u);
    EXPECT_EQ(log.lines().back(), "line 9999");
    EXPECT_EQ(log.lines()[log.lines().size() - 10], "line 9990");
    EXPECT_FALSE(log.contains("first"));
    const std::string file = readAll(folder.path() / "log.txt");
    // Searching from position 0 makes this a test of how the file starts: "first", written before
    // the limit was set, is still there.
    EXPECT_EQ(file.rfind("first\nline 0\n", 0), 0u);
    EXPECT_NE(file.find("line 9999\n"), std::string::npos);

    eng::Log unlimited; // tests read every line of a run
    unlimited.setQuiet(true);
    for (int i = 0; i < 3000; ++i)
        unlimited.line("x");
    EXPECT_EQ(unlimited.count("x"), 3000);
}

TEST(LogTest, AFileAtItsLimitMovesToTheOldNameAndTheNextRunStartsAFreshOne) {
    eng::test::TempFolder folder;
    const auto path = folder.path() / "log.txt";
    const auto old = folder.path() / "log.old.txt";
    {
        std::ofstream(path) << std::string(99, 'a') << '\n';
    }
    struct Run {
        const char* line;
        std::uintmax_t rotateAt;
        std::string file; // log.txt after the run
        std::string oldFile;
    };
    const std::string first(99, 'a');
    // The order matters: each run starts from the files the one before it left.
    for (const Run& r : {
             Run{"under", 101, first + "\nunder\n", ""},         // 100 bytes: below the limit, appended
             Run{"over", 100, "over\n", first + "\nunder\n"},    // 106 bytes: moved aside
             Run{"never", 0, "over\nnever\n", first + "\nunder\n"}, // no limit: appended
             Run{"again", 5, "again\n", "over\nnever\n"},        // replaces the older old file
         }) {
        SCOPED_TRACE(r.line);
        eng::Log log;
        log.setQuiet(true);
        ASSERT_TRUE(log.openFile(path, r.rotateAt));
        log.line(r.line);
        // Read while the log is still open, so the line must have reached the file by the time
        // line() returns.
        EXPECT_EQ(readAll(path), r.file);
        EXPECT_EQ(readAll(old), r.oldFile);
    }
}

} // namespace
