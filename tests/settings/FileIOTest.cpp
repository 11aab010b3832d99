// Files replaced as a whole: what is refused, and what is visible while the
// new content is written (what a process killed then would leave).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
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

}  // namespace
