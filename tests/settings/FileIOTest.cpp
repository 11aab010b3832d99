// Files replaced as a whole: what is refused, and what is visible while the
// new content is written (what a process killed then would leave).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "kit/FileIO.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

std::vector<std::string> Names(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A FIFO, a folder, or a link to a FIFO is never replaced nor written
// into: it stays what it was, and the caller hears why.
TEST(FileIO, OnlyARegularFileIsReplaced)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.File("folder"));
    fs::create_symlink("fifo", dir.File("to-fifo"));
    for (const char *name : {"fifo", "folder", "to-fifo"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        EXPECT_FALSE(kit::IsReplaceable(path));
        errno = 0;
        EXPECT_FALSE(kit::ReplaceFile(path, "text"));
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_TRUE(fs::is_fifo(dir.File("fifo")));
    EXPECT_TRUE(fs::is_directory(dir.File("folder")));
    EXPECT_TRUE(fs::is_symlink(dir.File("to-fifo")));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"fifo", "folder", "to-fifo"}));

    // What may be replaced: a regular file, or nothing yet.
    ASSERT_TRUE(WriteFile(dir.File("plain"), "old"));
    for (const char *name : {"plain", "new"}) {
        EXPECT_TRUE(kit::IsReplaceable(dir.File(name))) << name;
        EXPECT_TRUE(kit::ReplaceFile(dir.File(name), "text")) << name;
        EXPECT_EQ(ReadFile(dir.File(name)), "text") << name;
    }
}

// While the new content is written nothing new has a name in the folder,
// so a process killed then (kill -9) leaves nothing behind.
TEST(FileIO, NothingIsNamedBesideTheFileWhileItIsWritten)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("out.inc"), "old"));
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    bool replaced = false;
    std::thread writer([&] { replaced = kit::ReplaceFileFrom(dir.File("out.inc"), feed[0]); });
    ASSERT_EQ(write(feed[1], "new ", 4), 4);
    // The writer is blocked in the middle of the content now, or soon.
    for (int look = 0; look < 20; ++look) {
        usleep(10000);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.inc"});
        EXPECT_EQ(ReadFile(dir.File("out.inc")), "old");
    }
    ASSERT_EQ(write(feed[1], "text", 4), 4);
    close(feed[1]);
    writer.join();
    close(feed[0]);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ReadFile(dir.File("out.inc")), "new text");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.inc"});
}

// Where a temporary file must have a name while it is written, a replace
// killed then leaves it; the next replace of the same file removes it once
// its process is gone and it has rested a minute, and nothing else.
TEST(FileIO, TemporariesOfKilledReplacesGoAtTheNextOne)
{
    TempDir dir;
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string living = std::to_string(getppid());
    struct Case {
        std::string name;
        bool old;
        bool removed;
    } cases[] = {
        {".out.inc." + dead + ".0", true, true},
        {".out.inc." + dead + ".12", false, false},   // may be another machine's, at work
        {".out.inc." + living + ".0", true, false},   // its process lives
        {".other.inc." + dead + ".0", true, false},   // another file's
        {".out.inc." + dead + ".x", true, false},     // not the pattern
        {".out.inc." + dead, true, false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteFile(dir.File(c.name), "part"));
        if (c.old) {
            const timespec times[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, dir.File(c.name).c_str(), times, 0), 0);
        }
    }
    ASSERT_TRUE(kit::ReplaceFile(dir.File("out.inc"), "text"));
    for (const Case &c : cases)
        EXPECT_EQ(fs::exists(dir.File(c.name)), !c.removed) << c.name;
}

}  // namespace
