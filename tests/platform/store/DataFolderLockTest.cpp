/*
 * Takes the lock on a temporary folder twice in one process, across two threads and across a fork,
 * and checks the state, the holder's pid and the reason that come back. The takes pass a wait of
 * 0ms except in the test about waiting, so a refusal there does not depend on timing. Where a
 * second process is involved, a pipe tells the parent when the child has tried the lock, and
 * waitpid tells it when the child is gone.
 */
#include "platform/store/DataFolderLock.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using eng::DataFolderLock;
using namespace std::chrono_literals;

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// flock belongs to the open file, not the process: a second take in this process stands for a
// second copy of the program.
TEST(DataFolderLock, OneHolderAFolderAndEachFolderItsOwn) {
    eng::test::TempFolder a, b;
    DataFolderLock first = DataFolderLock::take(a.path(), 0ms);
    ASSERT_TRUE(first.held()) << first.reason();
    const std::filesystem::path file = a.path() / DataFolderLock::fileName;
    // The lock file holds the pid in decimal and a newline, "4242\n" for process 4242; a refused
    // take reports the same number through holder().
    const std::string holder = std::to_string(getpid()) + "\n";
    EXPECT_EQ(contentOf(file), holder);

    const DataFolderLock second = DataFolderLock::take(a.path(), 0ms);
    EXPECT_EQ(second.state(), DataFolderLock::State::Busy);
    EXPECT_EQ(second.holder(), getpid());
    EXPECT_EQ(contentOf(file), holder) << "a refused take changed the lock file";

    EXPECT_TRUE(DataFolderLock::take(b.path(), 0ms).held()) << "another folder is not this one's";

    // Moved, the lock goes with the object; released, the file stays and the folder is free.
    DataFolderLock moved = std::move(first);
    EXPECT_TRUE(moved.held());
    EXPECT_FALSE(DataFolderLock::take(a.path(), 0ms).held());
    moved.release();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(DataFolderLock::take(a.path(), 0ms).held());
}

TEST(DataFolderLock, AHolderThatLetsGoWithinTheWaitIsWaitedFor) {
    eng::test::TempFolder folder;
    DataFolderLock holder = DataFolderLock::take(folder.path(), 0ms);
    ASSERT_TRUE(holder.held());
    std::thread letGo([&] {
        std::this_thread::sleep_for(50ms);
        holder.release();
    });
    // The 10s are a ceiling well above the 50ms of the thread, so a slow machine does not fail the
    // test.
    const DataFolderLock waited = DataFolderLock::take(folder.path(), 10s);
    letGo.join();
    EXPECT_TRUE(waited.held());
}

// The system drops the lock with its process: a kill leaves nothing to clean up.
TEST(DataFolderLock, AHolderKilledLeavesTheFolderFree) {
    eng::test::TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        DataFolderLock lock = DataFolderLock::take(folder.path(), 0ms);
        const char state = lock.held() ? 'y' : 'n';
        // _exit leaves the child without running the test framework's exit work a second time.
        if (write(ready[1], &state, 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking.
    close(ready[1]);
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    close(ready[0]);
    ASSERT_EQ(state, 'y');

    const DataFolderLock refused = DataFolderLock::take(folder.path(), 0ms);
    EXPECT_EQ(refused.state(), DataFolderLock::State::Busy);
    EXPECT_EQ(refused.holder(), child);

    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // kill returns once the signal is sent; after waitpid the child's open files are closed, and
    // the lock with them.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(DataFolderLock::take(folder.path(), 0ms).held());
}

TEST(DataFolderLock, NoLockFileMeansNoLockAndSaysWhy) {
    eng::test::TempFolder folder;
    // A directory under the lock file's name makes opening the file fail even for root.
    std::filesystem::create_directories(folder.path() / "taken" / DataFolderLock::fileName);
    const struct {
        std::filesystem::path folder;
        const char* reason;
    } cases[] = {
        {folder.path() / "missing", "No such file or directory"},
        {folder.path() / "taken", "Is a directory"},
    };
    for (const auto& c : cases) {
        const DataFolderLock lock = DataFolderLock::take(c.folder, 0ms);
        EXPECT_EQ(lock.state(), DataFolderLock::State::Unavailable) << c.folder;
        EXPECT_NE(lock.reason().find((c.folder / DataFolderLock::fileName).string()), std::string::npos) << lock.reason();
        EXPECT_NE(lock.reason().find(c.reason), std::string::npos) << lock.reason();
    }
    // A refused take must not have created the folder it was asked to lock.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

} // namespace
