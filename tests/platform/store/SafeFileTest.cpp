/*
 * Checks whole-file writing, whole-file reading and the clearing of stale temporaries on real
 * files in a temporary folder. FailingOps hands its calls on to the real eng::FileOps but can make
 * one named step fail, which lets the tests stop a write at a chosen point. The functions that
 * write and read return an error that is empty on success, so ASSERT_FALSE around such a call
 * demands that it worked. Tests then compare the bytes on disk and often count the folder's
 * entries, where a leftover temporary would show up as one too many.
 */
#include "platform/store/FileOps.h"
#include "platform/store/SafeFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with non-empty bytes also
// proves that the file is there.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts entries of any kind, hidden files, links and subfolders included, but does not go down
// into subfolders.
std::size_t filesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// Real calls, except that one step fails with a chosen errno; the write can also fail only after
// some bytes went through, as a disk that fills up half way does.
class FailingOps : public eng::FileOps {
public:
    // Step to fail, spelled as the returned error spells it in its step; while empty, nothing
    // fails.
    std::string failStep;
    int code = EIO;
    // How many bytes a failing write still lets through; write() counts it down.
    std::size_t bytesBeforeFailure = 0;
    // Upper limit for one write call, used to force short writes.
    std::size_t maxChunk = SIZE_MAX;
    // Descriptor of the open temporary, or -1. It is how fsync() and close() tell the file from
    // its folder.
    int fileFd = -1;

    int createTemporary(std::string& pathTemplate) override {
        // The comma expression sets errno first and then yields -1, which is how a failing system
        // call reports itself. The other overrides do the same.
        if (failStep == "create temporary")
            return errno = code, -1;
        return fileFd = FileOps::createTemporary(pathTemplate);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        size = std::min(size, maxChunk);
        // With 65536 bytes allowed, a request for 100000 is cut to 65536 and succeeds, the
        // allowance drops to 0, and the next call fails.
        if (failStep == "write") {
            if (bytesBeforeFailure == 0)
                return errno = code, -1;
            size = std::min(size, bytesBeforeFailure);
            bytesBeforeFailure -= size;
        }
        return FileOps::write(fd, data, size);
    }
    int fsync(int fd) override {
        // The file and its folder are flushed through this same call, so the descriptor decides
        // which of the two steps is meant.
        if ((failStep == "flush" && fd == fileFd) || (failStep == "sync folder" && fd != fileFd))
            return errno = code, -1;
        return FileOps::fsync(fd);
    }
    int close(int fd) override {
        // The real close runs even when a failure is to be reported, so the descriptor is not
        // leaked by the test.
        const int result = FileOps::close(fd);
        if (fd == fileFd) {
            fileFd = -1; // the folder's descriptor may get the same number next
            if (failStep == "close")
                return errno = code, -1;
        }
        return result;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (failStep == "rename")
            return errno = code, -1;
        return FileOps::rename(from, to);
    }
};

TEST(SafeFile, ReplacesTheFileWholeAndKeepsItsPermissions) {
    eng::test::TempFolder folder;
    const auto file = folder.path() / "modelsInfo.dat";
    ASSERT_FALSE(eng::writeFileAtomically(file, std::string_view("old content")));
    // chmod is not subject to the umask, so the mode is exactly 0640 before the second write,
    // which must carry it over to the replacement.
    chmod(file.c_str(), 0640);
    // At 4093 bytes a call this needs at least 74 writes.
    const std::string big(300000, 'x');
    FailingOps shortWrites;
    shortWrites.maxChunk = 4093; // the loop must carry on after short writes
    ASSERT_FALSE(eng::writeFileAtomically(file, big, shortWrites));
    EXPECT_EQ(readBytes(file), big);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

// A link is written through, and a pipe (as /dev/stdout often is) is written into: replacing
// either with a new file would leave the file it names, or the pipe's reader, without the bytes.
TEST(SafeFile, WritesThroughLinksAndIntoPipes) {
    eng::test::TempFolder folder;
    const auto& dir = folder.path();
    std::ofstream(dir / "real.json") << "old";
    std::filesystem::create_symlink("real.json", dir / "link.json");
    std::filesystem::create_symlink("link.json", dir / "chain.json");
    // The target does not exist yet, so the write has to create it in sub, relative to the link's
    // own folder.
    std::filesystem::create_symlink("sub/made.json", dir / "dangling.json");
    std::filesystem::create_directory(dir / "sub");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe", dir / "out"); // the shape of /dev/stdout
    struct Case {
        const char* path;
        const char* lands; // the file that holds the bytes afterwards; nullptr: the pipe's reader
    } cases[] = {
        {"link.json", "real.json"},
        {"chain.json", "real.json"},
        {"dangling.json", "sub/made.json"},
        {"pipe", nullptr},
        {"out", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The text differs from case to case, so what link.json left in real.json cannot make
        // chain.json pass.
        const std::string bytes = std::string("summary via ") + c.path;
        std::string read;
        int reader = -1;
        if (!c.lands) {
            // Opened before the write (without waiting for a writer), read after it.
            reader = open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        }
        EXPECT_FALSE(eng::writeFileAtomically(dir / c.path, std::string_view(bytes)));
        if (c.lands) {
            EXPECT_EQ(readBytes(dir / c.lands), bytes);
        } else {
            // The message is far smaller than a pipe's capacity, so the write can finish before
            // this same thread starts to read.
            char buffer[256];
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            close(reader);
            // A failed read returns -1, which must not be turned into a huge size; it becomes an
            // empty string and fails the comparison.
            read.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            EXPECT_EQ(read, bytes);
        }
        for (const char* link : {"link.json", "chain.json", "dangling.json", "out"})
            EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << link;
        EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
    }
    // A pipe nobody reads is an error, not a wait; and nothing takes its place.
    const auto unread = eng::writeFileAtomically(dir / "out", std::string_view("lost"));
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->step, "open");
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
    // The seven are real.json, link.json, chain.json, dangling.json, sub, pipe and out; made.json
    // lies inside sub and is not counted.
    EXPECT_EQ(filesIn(dir), 7u); // no temporary left

    // An open descriptor's name, as `--summary /dev/stdout > log` gives it: the bytes go after
    // what was written there, into the same file, which is not replaced.
    const int log = open((dir / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(log, 0);
    ASSERT_EQ(::write(log, "earlier\n", 8), 8);
    struct stat before {};
    ASSERT_EQ(fstat(log, &before), 0);
    EXPECT_FALSE(eng::writeFileAtomically("/dev/fd/" + std::to_string(log), std::string_view("summary")));
    struct stat after {};
    ASSERT_EQ(stat((dir / "log").c_str(), &after), 0);
    close(log);
    // An equal inode number means the name still leads to the file that was opened, not to a new
    // one put in its place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readBytes(dir / "log"), "earlier\nsummary");
}

// One way for a write to fail. bytesBefore matters only for the write step.
struct Failure {
    const char* step;
    int code;
    std::size_t bytesBefore;
};

class SafeFileFailure : public testing::TestWithParam<Failure> {};

// Whichever step up to the rename fails, the caller must learn the step and the errno, the old
// bytes must stay and no temporary may remain.
TEST_P(SafeFileFailure, IsReportedAndLeavesTheOldFileWhole) {
    eng::test::TempFolder folder;
    const auto file = folder.path() / "screenshot.png";
    const std::string old = "the previous screenshot";
    ASSERT_FALSE(eng::writeFileAtomically(file, old));

    FailingOps ops;
    ops.failStep = GetParam().step;
    ops.code = GetParam().code;
    ops.bytesBeforeFailure = GetParam().bytesBefore;
    // Longer than the 65536 bytes that one case lets through, so that case really does fail part
    // of the way.
    const auto error = eng::writeFileAtomically(file, std::string(100000, 'n'), ops);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->step, GetParam().step);
    EXPECT_EQ(error->code, GetParam().code);
    // The error names the file the caller asked for, not the temporary.
    EXPECT_EQ(error->file, file);
    EXPECT_NE(error->message().find(std::strerror(GetParam().code)), std::string::npos);
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(filesIn(folder.path()), 1u) << "temporary file left behind";
}

// The folder sync is left out because the new file is already in place by then, so the old bytes
// could not be expected; it has its own test below.
INSTANTIATE_TEST_SUITE_P(Steps, SafeFileFailure,
                         testing::Values(Failure{"create temporary", EACCES, 0}, Failure{"write", ENOSPC, 0},
                                         Failure{"write", ENOSPC, 65536}, Failure{"flush", EIO, 0},
                                         Failure{"close", EIO, 0}, Failure{"rename", EXDEV, 0}),
                         [](const auto& info) {
                             // GoogleTest does not accept spaces in a test name, so "create
                             // temporary" becomes createtemporary0. The byte count keeps the two
                             // write cases apart as write0 and write65536.
                             std::string name = info.param.step;
                             std::erase(name, ' ');
                             return name + std::to_string(info.param.bytesBefore);
                         });

TEST(SafeFile, FailedFolderSyncIsReportedWithTheNewFileInPlace) {
    eng::test::TempFolder folder;
    const auto file = folder.path() / "a.bin";
    FailingOps ops;
    ops.failStep = "sync folder";
    const auto error = eng::writeFileAtomically(file, std::string_view("new"), ops);
    // The sync follows the rename, so an error from this step comes with the new content, unlike
    // the failures above.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->step, "sync folder");
    EXPECT_EQ(readBytes(file), "new");
}

TEST(SafeFile, ReadWholeFileRefusesMissingAndOversizedFiles) {
    eng::test::TempFolder folder;
    std::string out;
    auto missing = eng::readWholeFile(folder.path() / "none", out);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->step, "open");
    const auto folderRead = eng::readWholeFile(folder.path(), out);
    ASSERT_TRUE(folderRead);
    // For a folder only the errno is checked, not the step at which reading gave up.
    EXPECT_EQ(folderRead->code, EISDIR) << folderRead->message();
    ASSERT_FALSE(eng::writeFileAtomically(folder.path() / "f", std::string_view("12345")));
    // Five bytes against a limit of four are refused; without the argument the same file is read
    // whole.
    EXPECT_TRUE(eng::readWholeFile(folder.path() / "f", out, 4));
    ASSERT_FALSE(eng::readWholeFile(folder.path() / "f", out));
    EXPECT_EQ(out, "12345");
}

} // namespace

namespace {

// A write killed between creating its temporary and renaming it leaves the temporary behind.
TEST(SafeFile, StaleTemporariesOfKilledWritesGoAndEverythingElseStays) {
    eng::test::TempFolder folder;
    const auto& dir = folder.path();
    // The time is set back after the stream, a temporary object, has closed at the end of its
    // statement; a later flush would make the file look new again.
    auto makeFile = [&](const std::string& name, std::chrono::minutes age) {
        std::ofstream(dir / name) << "x";
        std::filesystem::last_write_time(dir / name, std::filesystem::file_time_type::clock::now() - age);
    };
    // createTemporary replaces the six X characters in this string, so from then on killed holds
    // the real name.
    std::string killed = (dir / ".screenshot.png.tmp-XXXXXX").string();
    const int fd = eng::FileOps::system().createTemporary(killed); // as the writer names it
    ASSERT_GE(fd, 0);
    eng::FileOps::system().close(fd);
    std::filesystem::last_write_time(killed, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    makeFile(".modelsInfo.dat.tmp-a1B2c3", std::chrono::minutes(30));
    makeFile(".modelsInfo.dat.tmp-Zz9Zz9", std::chrono::minutes(0)); // another copy writing now
    makeFile("modelsInfo.dat", std::chrono::minutes(60));
    makeFile("notes.tmp-abcdef", std::chrono::minutes(60)); // not hidden: not ours
    makeFile(".prefs.tmp-abc", std::chrono::minutes(60));    // not six letters
    makeFile(".x.tmp-ab_def", std::chrono::minutes(60));
    // Hidden, old and rightly named, but a directory, so it must stay.
    std::filesystem::create_directory(dir / ".saves.tmp-abcdef");
    std::filesystem::last_write_time(dir / ".saves.tmp-abcdef",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));

    // The two removed are the one aged two hours and the one aged 30 minutes. Each of the others
    // breaks one condition: age, the hidden name, the six letters or digits after .tmp-, or being
    // a file.
    EXPECT_EQ(eng::removeStaleTemporaries(dir, std::chrono::minutes(10)), 2);
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_FALSE(std::filesystem::exists(dir / ".modelsInfo.dat.tmp-a1B2c3"));
    for (const char* kept : {".modelsInfo.dat.tmp-Zz9Zz9", "modelsInfo.dat", "notes.tmp-abcdef", ".prefs.tmp-abc",
                             ".x.tmp-ab_def", ".saves.tmp-abcdef"})
        EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
    // A folder that does not exist counts as nothing removed.
    EXPECT_EQ(eng::removeStaleTemporaries(dir / "missing", std::chrono::minutes(10)), 0);
}

} // namespace
