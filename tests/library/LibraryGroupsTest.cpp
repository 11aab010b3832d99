// Groups on disk: a group is a sub-folder of the library folder, one level
// deep. A move between groups is a save like any other (staged, journaled,
// renamed), so a kill at any moment loses nothing; a group's name never
// leads a file outside the library folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "document/LibraryDocument.h"
#include "library/LibraryFolder.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "support/KilledRun.h"
#include "support/TestPaths.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

void WriteTextureFile(const std::string &path, const char *name)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(WriteFile(path, Texture(name).Flatten().Flatten()));
}

// Every file under the folder, "Group/Name.kvn" for a group's.
std::set<std::string> FilesUnder(const std::string &directory)
{
    std::set<std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(directory))
        files.insert(std::filesystem::relative(entry.path(), directory).string() +
                     (entry.is_directory() && !entry.is_symlink() ? "/" : ""));
    return files;
}

// name -> group of every texture a fresh load finds.
std::map<std::string, std::string> Loaded(const std::string &directory)
{
    TextureLibrary library(directory);
    std::vector<Texture *> textures;
    library.Load(&textures);
    std::map<std::string, std::string> groups;
    for (Texture *texture : textures) {
        EXPECT_TRUE(groups.emplace(texture->name, texture->group).second) << "twice: " << texture->name;
        delete texture;
    }
    return groups;
}

}  // namespace

TEST(LibraryGroups, GroupNamesStayInsideTheLibraryFolder)
{
    for (const char *good : {"Woods", "stones 2", "Ölfarben", "a.b", "x~1"})
        EXPECT_TRUE(LibraryFolder::IsGroupName(good)) << good;
    for (const std::string &bad : {std::string(), std::string("."), std::string(".."), std::string(".hidden"),
                                  std::string("a/b"), std::string("/"), std::string("Wood.kvn"),
                                  std::string("library.inc"), std::string("tab\there"), std::string("nl\n"),
                                  std::string(65, 'g')})
        EXPECT_FALSE(LibraryFolder::IsGroupName(bad)) << bad;
    EXPECT_TRUE(LibraryFolder::IsGroupName(std::string(64, 'g')));
    EXPECT_EQ(TextureLibrary::NameOfFile("Woods/Oak~2.kvn"), "Oak");
}

// An old flat library is all top level; folders are groups (empty ones
// too), while hidden folders, links to folders and deeper folders are not.
TEST(LibraryGroups, SubFoldersAreGroupsAndOnlyThey)
{
    TempDir dir, outside;
    const std::string d = dir.Path();
    WriteTextureFile(d + "/Pine.kvn", "Pine");
    WriteTextureFile(d + "/Woods/Oak.kvn", "Oak");
    WriteTextureFile(d + "/Woods/Deep/Ash.kvn", "Ash");
    WriteTextureFile(d + "/.hidden/Elm.kvn", "Elm");
    WriteTextureFile(outside.Path() + "/Yew.kvn", "Yew");
    ASSERT_EQ(symlink(outside.Path().c_str(), (d + "/Linked").c_str()), 0);
    std::filesystem::create_directory(d + "/Empty");

    TextureLibrary library(d);
    library.Open();
    EXPECT_EQ(library.ListedFiles(), (std::vector<std::string>{"Woods/Oak.kvn", "Pine.kvn"}));
    EXPECT_EQ(library.GroupsOnDisk(), (std::set<std::string>{"Empty", "Woods"}));
    EXPECT_EQ(Loaded(d), (std::map<std::string, std::string>{{"Oak", "Woods"}, {"Pine", ""}}));
}

// Moves, a new empty group, a renamed group: the folders follow, an
// emptied group's folder goes, a folder holding someone's file stays.
TEST(LibraryGroups, TheFoldersFollowTheGroups)
{
    TempDir dir;
    const std::string d = dir.Path();
    WriteTextureFile(d + "/Pine.kvn", "Pine");
    WriteTextureFile(d + "/Woods/Oak.kvn", "Oak");
    WriteTextureFile(d + "/Metals/Gold.kvn", "Gold");
    ASSERT_TRUE(WriteFile(d + "/Metals/notes.txt", "mine"));
    {
        LibraryDocument document(d);
        document.ReadAll();
        EditSession &session = document.Session();
        std::map<std::string, Texture *> byName;
        for (Texture *texture : document.Textures())
            byName[texture->name] = texture;
        ASSERT_TRUE(session.MoveToGroup({byName["Pine"]}, "Woods"));
        ASSERT_TRUE(session.MoveToGroup({byName["Gold"]}, ""));
        ASSERT_TRUE(session.RenameGroup("Woods", "Trees"));
        ASSERT_TRUE(session.MakeGroup("Later"));
        ASSERT_TRUE(session.RenameGroup("Metals", "Shiny"));
        EXPECT_FALSE(session.RenameGroup("Trees", "Later"));
        std::string error;
        ASSERT_TRUE(document.Save(&error)) << error;
    }
    EXPECT_EQ(FilesUnder(d), (std::set<std::string>{"Gold.kvn", "Trees/", "Trees/Oak.kvn", "Trees/Pine.kvn", "Later/",
                                                     "Shiny/", "Metals/", "Metals/notes.txt"}));
    EXPECT_EQ(Loaded(d), (std::map<std::string, std::string>{{"Gold", ""}, {"Oak", "Trees"}, {"Pine", "Trees"}}));

    // Undone, it is all as before; a deleted group takes its textures along,
    // and its undo brings them back.
    LibraryDocument document(d);
    document.ReadAll();
    EXPECT_EQ(document.Groups(), (std::set<std::string>{"Later", "Metals", "Shiny", "Trees"}));
    ASSERT_TRUE(document.Session().DeleteGroup("Trees"));
    std::string error;
    ASSERT_TRUE(document.Save(&error)) << error;
    EXPECT_EQ(Loaded(d), (std::map<std::string, std::string>{{"Gold", ""}}));
    EXPECT_FALSE(std::filesystem::exists(d + "/Trees"));
    ASSERT_TRUE(document.Session().Undo());
    ASSERT_TRUE(document.Save(&error)) << error;
    EXPECT_EQ(Loaded(d), (std::map<std::string, std::string>{{"Gold", ""}, {"Oak", "Trees"}, {"Pine", "Trees"}}));
}

// A group's folder that something replaced by a link is never written
// through: the texture keeps its old file.
TEST(LibraryGroups, AGroupFolderReplacedByALinkIsNotWrittenThrough)
{
    TempDir dir, outside;
    const std::string d = dir.Path();
    WriteTextureFile(d + "/Oak.kvn", "Oak");
    LibraryDocument document(d);
    document.ReadAll();
    ASSERT_TRUE(document.Session().MakeGroup("Woods"));
    std::string error;
    ASSERT_TRUE(document.Save(&error)) << error;
    ASSERT_TRUE(std::filesystem::remove(d + "/Woods"));
    ASSERT_EQ(symlink(outside.Path().c_str(), (d + "/Woods").c_str()), 0);
    ASSERT_TRUE(document.Session().MoveToGroup({document.Textures()[0]}, "Woods"));
    EXPECT_FALSE(document.Save(&error));
    EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
    EXPECT_TRUE(std::filesystem::exists(d + "/Oak.kvn"));
}

// A kill at any moment of a save that moves every texture to the other
// group leaves them all in one group or all in the other, each once.
TEST(LibraryGroups, AMoveKilledAtAnyMomentLosesNothing)
{
    TempDir dir;
    const std::string d = dir.Path();
    const int count = 300;
    {
        TextureLibrary library(d);
        std::vector<std::unique_ptr<Texture>> owned;
        std::vector<Texture *> textures;
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<Texture>(("T" + std::to_string(i)).c_str()));
            owned.back()->group = "A";
            textures.push_back(owned.back().get());
        }
        std::string error;
        ASSERT_TRUE(library.Save(textures, nullptr, &error)) << error;
    }
    auto moveAll = [&] {
        LibraryDocument document(d);
        document.ReadAll();
        const std::string from = document.Textures().front()->group;
        document.Session().RenameGroup(from, from == "A" ? "B" : "A");
        document.Save();
    };
    const int64_t span = testing_support::MicrosecondsOf(moveAll);
    std::mt19937 random(20270103);
    for (int round = 0; round < 20; ++round) {
        testing_support::RunKilledAfter(moveAll, int64_t(random() % uint64_t(span + 1)));
        testing::internal::CaptureStderr();
        const std::map<std::string, std::string> loaded = Loaded(d);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(loaded.size(), size_t(count)) << "round " << round;
        std::set<std::string> groups;
        for (const auto &[name, group] : loaded)
            groups.insert(group);
        ASSERT_EQ(groups.size(), 1u) << "groups mixed, round " << round;
    }
}
