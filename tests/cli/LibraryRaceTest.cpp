// Several real kelvane processes on one library at once: a save of one is
// never broken by another's start (which cleans up after saves that died) or
// by another's save.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "cli/KelvaneRun.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "support/TestPaths.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

std::string Declarations(const std::string &prefix, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "#declare " + prefix + std::to_string(i) + " = texture { pigment { rgb <" +
                std::to_string(i % 10 / 10.0) + ", 0.5, 0.2> } finish { ambient 0.1 } }\n";
    return text;
}

TEST(LibraryRace, SavesSurviveOtherProcessesListingAndSaving)
{
    TempDir home;
    const std::string lib = home.File("lib");
    ASSERT_TRUE(std::filesystem::create_directory(lib));
    const int many = 2000, few = 300;
    ASSERT_TRUE(WriteFile(home.File("many.inc"), Declarations("Many", many)));
    ASSERT_TRUE(WriteFile(home.File("few.inc"), Declarations("Few", few)));

    // Each process of its own home, so that their outputs do not mix.
    KelvaneRunner importer(home.File("a")), other(home.File("b")), lister(home.File("c"));
    std::atomic<bool> importing{true};
    std::atomic<int> lists{0}, failedLists{0};
    std::thread listing([&] {
        while (importing) {
            if (lister.Run({"--library", lib, "list"}).exitStatus != 0)
                ++failedLists;
            ++lists;
        }
    });
    std::thread second([&] {
        const KelvaneRun run = other.Run({"--library", lib, "import", home.File("few.inc")});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
    });
    const KelvaneRun run = importer.Run({"--library", lib, "import", home.File("many.inc")});
    second.join();
    importing = false;
    listing.join();
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_GT(lists, 0);
    EXPECT_EQ(failedLists, 0);

    TextureLibrary library(lib);
    std::vector<Texture *> textures;
    library.Load(&textures);
    int manyFound = 0, fewFound = 0;
    for (Texture *texture : textures) {
        const std::string name = texture->name;
        ++(name.compare(0, 4, "Many") == 0 ? manyFound : fewFound);
        delete texture;
    }
    EXPECT_EQ(manyFound, many);
    EXPECT_EQ(fewFound, few);
    EXPECT_EQ(textures.size(), size_t(many + few)) << "a texture saved twice";
    // Each file's textures went into the group named after it.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(lib))
        EXPECT_TRUE(entry.path().extension() == ".kvn" || entry.path().filename() == "library.inc" ||
                    (entry.is_directory() && entry.path().parent_path() == lib))
            << entry.path();
    EXPECT_EQ(library.GroupsOnDisk(), (std::set<std::string>{"few", "many"}));
}

}  // namespace
