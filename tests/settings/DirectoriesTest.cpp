/*
 * Checks kit's path splitting, its lookups of the program's and the user's folders, and its
 * directory creation against literal results. The lookups read environment variables, so each test
 * that changes one does it through a ScopedEnv local to a block or loop pass. The last test sets
 * nothing: it looks at the environment the test run itself was started with.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "kit/Directories.h"
#include "settings/Scoped.h"
#include "support/TestPaths.h"

using testing_support::TempDir;

TEST(Directories, ParentAndLeafFollowDirnameAndBasename)
{
    // Repeated and trailing slashes count as one separator: "/a/b/" splits into "/a" and "b", not
    // "/a/b" and an empty leaf. An empty path gives "." for both halves.
    struct Case {
        const char *path, *parent, *leaf;
    } cases[] = {
        {"/a/b/c", "/a/b", "c"},
        {"/a/b/", "/a", "b"},
        {"/a//b", "/a", "b"},
        {"/a", "/", "a"},
        {"/", "/", "/"},
        {"//", "/", "/"},
        {"a", ".", "a"},
        {"a/b", "a", "b"},
        {"", ".", "."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(kit::ParentDirectory(c.path), c.parent) << c.path;
        EXPECT_EQ(kit::LeafName(c.path), c.leaf) << c.path;
    }
}

TEST(Directories, ProgramDirectoryHoldsThisTest)
{
    // An empty result has to stop the test here, since the next path would then become
    // "/test_settings" at the root. The comparison is by file identity, so a symbolic link or
    // another spelling of the same folder still passes.
    std::string directory = kit::ProgramDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_TRUE(std::filesystem::equivalent(directory + "/test_settings",
                                            testing_support::BinaryDir() + "/tests/test_settings"));
}

TEST(Directories, HomeFromEnvironmentElsePasswordEntry)
{
    {
        ScopedEnv home("HOME", "/srv/someone");
        EXPECT_EQ(kit::HomeDirectory(), "/srv/someone");
    }
    const passwd *entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    // The cast gives both list elements one type; a bare nullptr beside "" would not deduce. An
    // empty HOME has to act like an unset one.
    for (const char *value : {static_cast<const char *>(nullptr), ""}) {
        ScopedEnv home("HOME", value);
        EXPECT_EQ(kit::HomeDirectory(), entry->pw_dir);
    }
}

TEST(Directories, SettingsAndCacheDirectoriesTakeOnlyAnAbsoluteXdgVariable)
{
    ScopedEnv home("HOME", "/home/kel");
    struct Case {
        const char *xdg, *expected;
    } cases[] = {
        {"/tmp/conf", "/tmp/conf"},
        {"relative/conf", "/home/kel/.config"},
        {"", "/home/kel/.config"},
        {nullptr, "/home/kel/.config"},
    };
    for (const Case &c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(kit::UserSettingsDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        // The cache follows the same rule with its own variable.
        ScopedEnv cache("XDG_CACHE_HOME", c.xdg);
        // "/tmp/conf" is expected unchanged for the cache too, while the fallback
        // "/home/kel/.config" becomes "/home/kel/.cache".
        std::string expectedCache = c.expected;
        if (expectedCache.rfind("/home/kel/", 0) == 0)
            expectedCache = "/home/kel/.cache";
        EXPECT_EQ(kit::UserCacheDirectory(), expectedCache) << (c.xdg ? c.xdg : "(unset)");
    }
    // A home of "/" must not yield "//.config".
    ScopedEnv rootHome("HOME", "/");
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(kit::UserSettingsDirectory(), "/.config");
}

TEST(Directories, CreateDirectoryMakesParentsAndRefusesFiles)
{
    TempDir temp;
    std::string nested = temp.File("a/b/c");
    EXPECT_EQ(kit::CreateDirectory(nested), kit::kOk);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(kit::CreateDirectory(nested), kit::kOk);  // already there

    // The temporary stream closes at the end of this statement, so the file is complete before the
    // calls below meet it.
    std::ofstream(temp.File("plain")) << "x";
    EXPECT_EQ(kit::CreateDirectory(temp.File("plain")), kit::kFileError);
    EXPECT_EQ(kit::CreateDirectory(temp.File("plain/sub")), kit::kFileError);
}

// A test run has user folders of its own: everything the program would
// write as this user lands in one temporary folder, not the account's home.
TEST(Directories, TheTestRunHasUserFoldersOfItsOwn)
{
    const std::string home = kit::HomeDirectory();
    const std::string root = kit::ParentDirectory(home);
    EXPECT_EQ(kit::LeafName(root).rfind("kelvane-home-", 0), 0u) << home;
    const passwd *entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    const std::string account = entry->pw_dir;
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    const char *state = getenv("XDG_STATE_HOME");
    // An unset variable becomes "", which cannot start with the root and so fails the check.
    for (const std::string &folder : {kit::UserSettingsDirectory(), kit::UserDataDirectory(),
                                      kit::UserCacheDirectory(), std::string(runtime ? runtime : ""),
                                      std::string(state ? state : "")}) {
        EXPECT_EQ(folder.rfind(root + "/", 0), 0u) << folder;
        // With "/" as the account's home, the prefix would be "//" and the check would prove
        // nothing.
        if (account != "/") {
            EXPECT_NE(folder.rfind(account + "/", 0), 0u) << folder;
        }
    }
}
