#include "library/TextureLibrary.h"

#include "kit/Diagnostics.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <future>
#include <thread>

#include "kit/Message.h"
#include "library/IncludeMirror.h"
#include "library/LibraryFolder.h"
#include "library/SaveBatch.h"
#include "library/SaveJournal.h"
#include "library/SaveLock.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"
#include "support/KilledRun.h"
#include "support/TestPaths.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Names come back sorted because a directory iterator promises no order, and hidden entries are
// included, so leftover staging files show up in the comparisons. A missing folder gives an empty
// list, where the iterator would throw.
std::vector<std::string> FilesIn(const std::string &directory)
{
    std::vector<std::string> names;
    if (!std::filesystem::exists(directory))
        return names;
    for (const auto &entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes a texture file without going through the store, so the file name and the name inside it
// can differ. The default ambient of 0.2 is the value later tests expect to find in a file that
// was left alone. A failed assertion leaves this helper and not the calling test.
void WriteTextureFile(const std::string &path, const char *name, float ambient = 0.2f)
{
    Texture texture(name);
    texture.finish->ambient = ambient;
    ASSERT_TRUE(WriteFile(path, texture.Flatten().Flatten()));
}

struct Library {
    explicit Library(const std::string &directory) : store(directory) {}
    ~Library()
    {
        for (Texture *texture : textures)
            delete texture;
    }
    void Load() { store.Load(&textures, &changed); }
    bool Save(std::string *error) { return store.Save(textures, &changed, error); }
    std::map<std::string, float> AmbientByName() const
    {
        std::map<std::string, float> result;
        for (const Texture *texture : textures)
            result[texture->name] = texture->finish->ambient;
        return result;
    }
    // Each texture's ambient, under its name: a name may be there twice.
    std::multimap<std::string, float> AllAmbients() const
    {
        std::multimap<std::string, float> result;
        for (const Texture *texture : textures)
            result.emplace(texture->name, texture->finish->ambient);
        return result;
    }
    // The include file of these textures, the same names in the order of
    // their ambients, highest first.
    std::string Include() const
    {
        std::vector<Texture *> sorted = textures;
        std::sort(sorted.begin(), sorted.end(), [&](const Texture *a, const Texture *b) {
            return std::string(a->name) != b->name ? std::string(a->name) < b->name
                                                   : a->finish->ambient > b->finish->ambient;
        });
        return LibraryInclude::Text(sorted, "test");
    }
    TextureLibrary store;
    std::vector<Texture *> textures;
    TextureLibrary::ChangedTextures changed;
};

}  // namespace

// Backups beside a library file ("Wood.kvn~", "Wood.kvn.bak") are the
// user's: not shown, and left as they are by a save that renames Wood.
TEST(TextureLibrary, OnlyNamesEndingInKvnAreLibraryFiles)
{
    TempDir dir;
    WriteTextureFile(dir.File("Wood.kvn"), "Wood");
    WriteTextureFile(dir.File("Wood (copy).kvn"), "Wood");
    for (const char *backup : {"Wood.kvn~", "Wood.kvn.bak", ".kvn"})
        WriteTextureFile(dir.File(backup), "Wood", 0.7f);
    ASSERT_TRUE(WriteFile(dir.File("notes.txt"), "not a texture"));
    Library library(dir.Path());
    library.Load();
    ASSERT_EQ(library.textures.size(), 2u);
    for (Texture *texture : library.textures) {
        EXPECT_EQ(texture->finish->ambient, 0.2f);
        texture->SetName("Oak");
        library.changed.insert(texture);
    }
    std::string error;
    ASSERT_TRUE(library.Save(&error)) << error;
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{".kvn", "Oak.kvn", "Oak~2.kvn", "Wood.kvn.bak",
                                                             "Wood.kvn~", "notes.txt"}));
}

// The tree is built from the listing without sorting a large library, so
// the listing comes in the order the names show: the name a file gives,
// ignoring case, with "~N" and anything that is no name character left out.
TEST(TextureLibrary, TheListingComesInTheOrderTheNamesShow)
{
    TempDir dir;
    for (const char *file : {"wood.kvn", "Brick~2.kvn", "apple.kvn", "Brick.kvn", "Clay-old.kvn", "Ash.kvn~"})
        ASSERT_TRUE(WriteFile(dir.File(file), "not read"));
    std::vector<size_t> reported;
    TextureLibrary library(dir.Path());
    library.Open([&](size_t entries) { reported.push_back(entries); });
    EXPECT_EQ(library.ListedFiles(), (std::vector<std::string>{"apple.kvn", "Brick.kvn", "Brick~2.kvn", "Clay-old.kvn",
                                                               "wood.kvn"}));
    EXPECT_TRUE(reported.empty());

    // How far a long listing has got is told as it goes, for the window
    // that does not wait for it.
    TempDir large;
    for (int i = 0; i < 2100; ++i)
        ASSERT_TRUE(WriteFile(large.File("T" + std::to_string(i) + ".kvn"), ""));
    TextureLibrary many(large.Path());
    many.Open([&](size_t entries) { reported.push_back(entries); });
    std::vector<size_t> steps;
    for (size_t listed = 128; listed <= 2100; listed += 128)
        steps.push_back(listed);
    EXPECT_EQ(reported, steps);
    EXPECT_EQ(many.ListedFiles().size(), 2100u);
}

TEST(TextureLibrary, MissingFolderLoadsNothingAndSaveCreatesIt)
{
    TempDir dir;
    const std::string folder = dir.File("textures");
    Library library(folder);
    library.Load();
    EXPECT_TRUE(library.textures.empty());
    library.textures.push_back(new Texture("Gold"));
    std::string error;
    EXPECT_TRUE(library.Save(&error)) << error;
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Gold.kvn"});
}

TEST(TextureLibrary, SaveFollowsRemovalsAndRenames)
{
    TempDir dir;
    WriteTextureFile(dir.File("Wood.kvn"), "Wood");
    WriteTextureFile(dir.File("Stone.kvn"), "Stone");
    WriteTextureFile(dir.File("Glass.kvn"), "Glass");
    Library library(dir.Path());
    library.Load();
    ASSERT_EQ(library.textures.size(), 3u);

    auto byName = [&](const char *name) {
        return *std::find_if(library.textures.begin(), library.textures.end(),
                             [&](Texture *t) { return std::string(t->name) == name; });
    };
    Texture *stone = byName("Stone");
    library.textures.erase(std::find(library.textures.begin(), library.textures.end(), stone));
    delete stone;
    byName("Wood")->SetName("Oak");
    library.changed.insert(byName("Oak"));

    std::string error;
    ASSERT_TRUE(library.Save(&error)) << error;
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"Glass.kvn", "Oak.kvn"}));

    Library reloaded(dir.Path());
    reloaded.Load();
    EXPECT_EQ(reloaded.AmbientByName().size(), 2u);
    EXPECT_TRUE(reloaded.AmbientByName().count("Oak"));
}

TEST(TextureLibrary, TexturesSharingANameBothSurviveARestart)
{
    TempDir dir;
    {
        Library library(dir.Path());
        library.textures.push_back(new Texture("Gold"));
        library.textures.push_back(new Texture("Gold"));
        library.textures[0]->finish->ambient = 0.1f;
        library.textures[1]->finish->ambient = 0.9f;
        ASSERT_TRUE(library.Save(nullptr));
    }
    Library reloaded(dir.Path());
    reloaded.Load();
    ASSERT_EQ(reloaded.textures.size(), 2u);
    std::vector<float> ambients;
    for (Texture *texture : reloaded.textures) {
        EXPECT_STREQ(texture->name, "Gold");
        ambients.push_back(texture->finish->ambient);
    }
    std::sort(ambients.begin(), ambients.end());
    EXPECT_EQ(ambients, (std::vector<float>{0.1f, 0.9f}));

    // A second save of the reloaded pair keeps both files as they are.
    const auto before = FilesIn(dir.Path());
    ASSERT_TRUE(reloaded.Save(nullptr));
    EXPECT_EQ(FilesIn(dir.Path()), before);
}

TEST(TextureLibrary, UnreadableFilesAreReportedAndNeverDeleted)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("Broken.kvn"), "this is not a flattened message"));
    kit::Message pigment(3);
    ASSERT_TRUE(WriteFile(dir.File("Pigment.kvn"), pigment.Flatten()));  // a message, but no texture
    WriteTextureFile(dir.File("Fine.kvn"), "Fine");

    testing::internal::CaptureStderr();
    Library library(dir.Path());
    library.Load();
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(library.textures.size(), 1u);
    EXPECT_NE(warnings.find("[WARNING] "), std::string::npos);
    EXPECT_NE(warnings.find("Broken.kvn"), std::string::npos);
    EXPECT_NE(warnings.find("Pigment.kvn"), std::string::npos);

    // Even a texture named like the broken file does not take its place.
    library.textures.push_back(new Texture("Broken"));
    ASSERT_TRUE(library.Save(nullptr));
    EXPECT_EQ(ReadFile(dir.File("Broken.kvn")), "this is not a flattened message");
    EXPECT_TRUE(std::filesystem::exists(dir.File("Pigment.kvn")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("Broken~2.kvn")));
}

// What an interrupted save leaves (a staging folder with files in it, or a
// temporary file) goes at the next load; an entry of that name that links
// elsewhere is removed without touching what it points to.
TEST(TextureLibrary, LeftoversOfAnInterruptedSaveGoWithoutReachingOutside)
{
    TempDir dir;
    TempDir outside;
    // The outside file has the same name as the one in the staging folder, so a cleanup that
    // followed the link would delete it and the last check would notice.
    ASSERT_TRUE(WriteFile(outside.File("3"), "someone else's file"));
    std::filesystem::create_directory(dir.File(".kelvane-save-1-1-0.tmp"));
    ASSERT_TRUE(WriteFile(dir.File(".kelvane-save-1-1-0.tmp/3"), "half a texture"));
    ASSERT_TRUE(WriteFile(dir.File(".kelvane-save-1-1-2.tmp"), "half a texture"));
    std::filesystem::create_directory_symlink(outside.Path(), dir.File(".kelvane-save-9-9-9.tmp"));
    WriteTextureFile(dir.File("Fine.kvn"), "Fine");

    Library library(dir.Path());
    library.Load();
    EXPECT_EQ(library.textures.size(), 1u);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"Fine.kvn"});
    EXPECT_EQ(ReadFile(outside.File("3")), "someone else's file");
}

// What a save leaves is acted on only when it is this folder's, intact, and
// its process is gone: a journal copied in from elsewhere (an archive, a sync
// tool) or changed since, and the staging folder of a process that runs,
// stay as they are.
TEST(TextureLibrary, LeftoversAreTouchedOnlyWhenTheirOwnerIsGoneAndTheyAreThisFoldersIntact)
{
    // The journal of a save by a process that has ended, removing Keep.kvn.
    auto deadJournal = [](const std::string &folder) {
        const std::string path = folder + "/journal.out";
        if (fork() == 0) {
            SaveJournal::Step step;
            step.kind = SaveJournal::Step::kRemove;
            step.file = "Keep.kvn";
            _exit(WriteFile(path, SaveJournal::Text(LibraryFolder::IdentityOf(folder), {step})) ? 0 : 1);
        }
        wait(nullptr);
        std::string text = ReadFile(path);
        std::filesystem::remove(path);
        return text;
    };
    TempDir elsewhere;
    const std::string live = SaveJournal::StagingName(SaveLock::OwnTag(), "1-1-0");
    struct Case {
        const char *what;
        std::function<std::string(const std::string &folder)> journal;
        bool acted;
    };
    const std::vector<Case> cases = {
        {"this folder's", deadJournal, true},
        {"another folder's", [&](const std::string &) { return deadJournal(elsewhere.Path()); }, false},
        {"changed since",
         [&](const std::string &folder) {
             std::string text = deadJournal(folder);
             text.replace(text.find("Keep.kvn"), 8, "Kepp.kvn");
             return text;
         },
         false},
        {"of a process that runs",
         [](const std::string &folder) {
             SaveJournal::Step step;
             step.kind = SaveJournal::Step::kRemove;
             step.file = "Keep.kvn";
             return SaveJournal::Text(LibraryFolder::IdentityOf(folder), {step});
         },
         false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        TempDir dir;
        WriteTextureFile(dir.File("Keep.kvn"), "Keep");
        WriteTextureFile(dir.File("Kepp.kvn"), "Kepp");
        ASSERT_TRUE(WriteFile(dir.File(SaveJournal::kFileName), test.journal(dir.Path())));
        std::filesystem::create_directory(dir.File(live));
        ASSERT_TRUE(WriteFile(dir.File(live + "/0"), "being written"));

        testing::internal::CaptureStderr();
        TextureLibrary library(dir.Path());
        library.Open();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::filesystem::exists(dir.File("Keep.kvn")), !test.acted);
        EXPECT_TRUE(std::filesystem::exists(dir.File("Kepp.kvn")));
        EXPECT_EQ(std::filesystem::exists(dir.File(SaveJournal::kFileName)), !test.acted);
        EXPECT_EQ(ReadFile(dir.File(live + "/0")), "being written");
    }
}

TEST(TextureLibrary, HostileNamesCannotChooseWhereFilesGo)
{
    TempDir root;
    const std::string folder = root.File("textures");
    std::filesystem::create_directory(folder);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"../../x", "______x"},
        {"a b", "a_b"},
        {"", "Texture"},
        {"2Wood", "_2Wood"},
        {"/etc/passwd", "_etc_passwd"},
        {"x\"; sphere { 0, 1 }", "x___sphere___0__1__"},
        {std::string(300, 'n'), std::string(127, 'n')},
        // POV-Ray's own words would stop the library include at their line.
        {"sphere", "sphere_"},
        {"pi", "pi_"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Texture texture;
        kit::Message archive = texture.Flatten();
        archive.ReplaceString("name", 0, cases[i].first);
        ASSERT_TRUE(WriteFile(folder + "/file" + std::to_string(i) + ".kvn", archive.Flatten()));
    }
    Library library(folder);
    testing::internal::CaptureStderr();
    library.Load();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(library.textures.size(), cases.size());
    std::vector<std::string> names;
    for (Texture *texture : library.textures) {
        EXPECT_TRUE(Texture::CheckTextureName(texture->name)) << texture->name;
        names.push_back(texture->name);
    }
    for (const auto &c : cases)
        EXPECT_NE(std::find(names.begin(), names.end(), c.second), names.end()) << c.second;

    ASSERT_TRUE(library.Save(nullptr));
    EXPECT_EQ(FilesIn(root.Path()), std::vector<std::string>{"textures"});
    for (const std::string &file : FilesIn(folder))
        EXPECT_TRUE(Texture::CheckTextureName(file.substr(0, file.find_first_of(".~")).c_str())) << file;
}

TEST(TextureLibrary, ATextureThatCannotBeWrittenKeepsItsOldFile)
{
    TempDir dir;
    {
        Library library(dir.Path());
        library.textures.push_back(new Texture("Small"));
        library.textures.push_back(new Texture("Big"));
        ASSERT_TRUE(library.Save(nullptr));
    }
    const std::string bigBefore = ReadFile(dir.File("Big.kvn"));

    // A file size limit makes the grown texture's write fail while the small
    // one still fits.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        Library library(dir.Path());
        library.Load();
        for (Texture *texture : library.textures) {
            texture->finish->ambient = 0.7f;
            library.changed.insert(texture);
            if (std::string(texture->name) == "Big")
                for (int i = 0; i < 400; ++i)
                    texture->pigment->colorMap->AddColor(Color(), i / 400.0f);
        }
        struct rlimit limit = {8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        bool saved = library.Save(&error);
        _exit(!saved && error.find("Big") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not reported";
    EXPECT_EQ(ReadFile(dir.File("Big.kvn")), bigBefore);
    Library reloaded(dir.Path());
    reloaded.Load();
    auto ambient = reloaded.AmbientByName();
    EXPECT_FLOAT_EQ(ambient["Small"], 0.7f);
    EXPECT_FLOAT_EQ(ambient["Big"], 0.2f);
}

// A save killed at any moment leaves the library with exactly the textures of
// that save or of the one before: none lost, none twice under an old and a
// new name, none removed coming back.
TEST(TextureLibrary, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewSet)
{
    TempDir dir;
    const int count = 300;
    {
        Library library(dir.Path());
        for (int i = 0; i < count; ++i) {
            library.textures.push_back(new Texture(("T" + std::to_string(i)).c_str()));
            library.textures.back()->finish->ambient = 0.1f;
        }
        ASSERT_TRUE(library.Save(nullptr));
    }
    // Each save flips every ambient, renames every third texture between Tn
    // and Rn, and removes or brings back "Extra".
    auto saveFlipped = [&]() {
        Library library(dir.Path());
        library.Load();
        bool extra = false;
        for (Texture *texture : library.textures) {
            std::string name = texture->name;
            if (name == "Extra") {
                extra = true;
                continue;
            }
            texture->finish->ambient = texture->finish->ambient == 0.1f ? 0.9f : 0.1f;
            if (std::stoi(name.substr(1)) % 3 == 0)
                texture->SetName(((name[0] == 'T' ? "R" : "T") + name.substr(1)).c_str());
            library.changed.insert(texture);
        }
        if (extra) {
            auto found = std::find_if(library.textures.begin(), library.textures.end(),
                                      [](Texture *t) { return std::string(t->name) == "Extra"; });
            library.store.Forget(*found);
            delete *found;
            library.textures.erase(found);
        } else {
            library.textures.push_back(new Texture("Extra"));
        }
        library.Save(nullptr);
    };
    // Kills are spread over what one whole load and save takes.
    const int64_t span = testing_support::MicrosecondsOf(saveFlipped);
    std::mt19937 random(20261222);
    for (int round = 0; round < 24; ++round) {
        testing_support::RunKilledAfter(saveFlipped, int64_t(random() % uint64_t(span + 1)));

        testing::internal::CaptureStderr();
        Library reloaded(dir.Path());
        reloaded.Load();
        const std::string said = testing::internal::GetCapturedStderr();
        std::set<int> found;
        std::set<char> renamedPrefixes;
        int extras = 0;
        for (Texture *texture : reloaded.textures) {
            std::string name = texture->name;
            if (name == "Extra") {
                ++extras;
                continue;
            }
            const int number = std::stoi(name.substr(1));
            found.insert(number);
            if (number % 3 == 0)
                renamedPrefixes.insert(name[0]);
            float ambient = texture->finish->ambient;
            EXPECT_TRUE(ambient == 0.1f || ambient == 0.9f) << name << " " << ambient;
        }
        ASSERT_EQ(found.size(), size_t(count)) << "round " << round;
        ASSERT_EQ(reloaded.textures.size(), size_t(count + extras)) << "a texture twice, round " << round;
        ASSERT_LE(extras, 1) << "round " << round;
        ASSERT_EQ(renamedPrefixes.size(), 1u) << "old and new names mixed, round " << round;
        for (const std::string &file : FilesIn(dir.Path()))
            ASSERT_NE(file.find(".kvn"), std::string::npos) << "stray file " << file << "\n" << said;
    }
}

// A library file that is a link (a texture kept in another folder, under
// version control) stays a link: the file it points to gets the new text.
TEST(TextureLibrary, ALinkedLibraryFileKeepsItsLink)
{
    TempDir dir, elsewhere;
    WriteTextureFile(elsewhere.File("Wood.kvn"), "Wood");
    std::filesystem::create_symlink(elsewhere.File("Wood.kvn"), dir.File("Wood.kvn"));
    Library library(dir.Path());
    library.Load();
    ASSERT_EQ(library.textures.size(), 1u);
    library.textures[0]->finish->ambient = 0.6f;
    library.changed.insert(library.textures[0]);
    std::string error;
    ASSERT_TRUE(library.Save(&error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("Wood.kvn")));
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"Wood.kvn"});
    Library reloaded(elsewhere.Path());
    reloaded.Load();
    EXPECT_EQ(reloaded.AmbientByName(), (std::map<std::string, float>{{"Wood", 0.6f}}));
}

// After every save the folder holds the whole library as one include file:
// the export's text of the textures in the order of their names, made again
// from the files by a program that starts anew.
TEST(TextureLibrary, KeepsTheWholeLibraryAsOneIncludeFile)
{
    TempDir dir;
    const std::string include = dir.File(IncludeMirror::kFileName);
    Library library(dir.Path());
    library.store.KeepInclude("test");
    for (const char *name : {"Wood", "Brick", "Wood"})
        library.textures.push_back(new Texture(name));
    Texture *brick = library.textures[1], *wood = library.textures[0], *twin = library.textures[2];
    ASSERT_TRUE(library.Save(nullptr));
    EXPECT_EQ(ReadFile(include), LibraryInclude::Text({brick, wood, twin}, "test"));

    brick->finish->ambient = 0.7f;
    library.changed.insert(brick);
    library.store.Forget(twin);
    library.textures.pop_back();
    ASSERT_TRUE(library.Save(nullptr));
    EXPECT_EQ(ReadFile(include), LibraryInclude::Text({brick, wood}, "test"));
    delete twin;

    Library restarted(dir.Path());
    restarted.store.KeepInclude("test");
    restarted.Load();
    ASSERT_EQ(restarted.textures.size(), 2u);
    restarted.textures.push_back(new Texture("Clay"));
    std::filesystem::remove(include);
    ASSERT_TRUE(restarted.Save(nullptr));
    EXPECT_EQ(ReadFile(include), LibraryInclude::Text({brick, restarted.textures[2], wood}, "test"));
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"Brick.kvn", "Clay.kvn", "Wood.kvn", "library.inc"}));
}

// Libraries large enough to be declared on several threads, and (5,000) to
// be looked at beside the writing: the include file stays the export's text
// when declarations are made, copied in runs from the file before, or
// declared under a variant of a shared name, over saves that change textures
// among the copied ones, one after another program rewrote a file in place
// (the include written on the guess that no file changed is written again),
// and one that makes a new twin.
TEST(TextureLibrary, IncludeFileOfALargeLibraryStaysTheExportsText)
{
    for (const int count : {300, 5000}) {
        SCOPED_TRACE(count);
        TempDir dir;
        const std::string include = dir.File(IncludeMirror::kFileName);
        Library library(dir.Path());
        library.store.KeepInclude("test");
        for (int i = 0; i < count; ++i) {
            library.textures.push_back(new Texture(("T" + std::to_string(i % (count - 50))).c_str()));
            library.textures.back()->finish->ambient = float(i) / float(count);
        }
        ASSERT_TRUE(library.Save(nullptr));
        const std::string first = ReadFile(include);
        for (int step = 0; step < 3; ++step) {
            for (int i : {7, 120, 260}) {
                library.textures[size_t(i)]->finish->phong = 0.1f * float(step + 1);
                library.changed.insert(library.textures[size_t(i)]);
            }
            if (step == 1)
                WriteTextureFile(dir.File("T200.kvn"), "T200", 0.9f);
            if (step == 2) {
                library.textures[40]->SetName("T41");
                library.changed.insert(library.textures[40]);
            }
            ASSERT_TRUE(library.Save(nullptr));
            // By name, then by file: the file names decide which twin is the variant.
            std::vector<std::unique_ptr<Texture>> held;
            std::vector<Texture *> expected;
            for (const std::string &file : FilesIn(dir.Path())) {
                std::unique_ptr<Texture> texture;
                std::string stored;
                if (file == IncludeMirror::kFileName)
                    continue;
                ASSERT_EQ(TextureLibrary::Decode(ReadFile(dir.File(file)), &texture, &stored), "") << file;
                expected.push_back(texture.get());
                held.push_back(std::move(texture));
            }
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Texture *a, const Texture *b) { return std::string(a->name) < b->name; });
            // Compared whole, told by where they part: a diff of megabytes is no help.
            const std::string written = ReadFile(include), text = LibraryInclude::Text(expected, "test");
            const auto parted = std::mismatch(written.begin(), written.end(), text.begin(), text.end()).first;
            EXPECT_TRUE(written == text) << "step " << step << ": from byte " << parted - written.begin();
        }
        EXPECT_NE(ReadFile(include), first);
        EXPECT_EQ(FilesIn(dir.Path()).size(), size_t(count) + 1) << "no scratch or staged file is left";
    }
}

// Two processes on one library, each with what it read at its start: a
// texture one of them saved since is never overwritten or removed by the
// other's save; both versions stay.
TEST(TextureLibrary, AnotherProcessesSaveOfATextureIsNeverOverwritten)
{
    TempDir dir;
    WriteTextureFile(dir.File("Wood.kvn"), "Wood");
    WriteTextureFile(dir.File("Clay.kvn"), "Clay");
    Library mine(dir.Path());
    mine.store.KeepInclude("test");
    mine.Load();
    ASSERT_EQ(mine.textures.size(), 2u);

    // The other process changes both and saves.
    if (fork() == 0) {
        Library other(dir.Path());
        other.Load();
        for (Texture *texture : other.textures) {
            texture->finish->ambient = 0.9f;
            other.changed.insert(texture);
        }
        _exit(other.Save(nullptr) ? 0 : 1);
    }
    int status = -1;
    wait(&status);
    ASSERT_EQ(status, 0);

    // This one changes Wood and removes Clay.
    Texture *wood = std::string(mine.textures[0]->name) == "Wood" ? mine.textures[0] : mine.textures[1];
    Texture *clay = wood == mine.textures[0] ? mine.textures[1] : mine.textures[0];
    wood->finish->ambient = 0.5f;
    mine.changed.insert(wood);
    mine.store.Forget(clay);
    mine.textures.erase(std::find(mine.textures.begin(), mine.textures.end(), clay));
    delete clay;
    testing::internal::CaptureStderr();
    std::string error;
    ASSERT_TRUE(mine.Save(&error)) << error;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(mine.store.Conflicts().size(), 2u);

    Library reloaded(dir.Path());
    reloaded.Load();
    EXPECT_EQ(reloaded.AllAmbients(),
              (std::multimap<std::string, float>{{"Clay", 0.9f}, {"Wood", 0.9f}, {"Wood", 0.5f}}));
    EXPECT_EQ(FilesIn(dir.Path()),
              (std::vector<std::string>{"Clay.kvn", "Wood.kvn", "Wood~2.kvn", IncludeMirror::kFileName}));
    // The include file declares what the folder holds, the other's saves too.
    EXPECT_EQ(ReadFile(dir.File(IncludeMirror::kFileName)), reloaded.Include());

    // What it has saved itself it goes on saving in place.
    wood->finish->ambient = 0.4f;
    mine.changed.insert(wood);
    ASSERT_TRUE(mine.Save(nullptr));
    EXPECT_TRUE(mine.store.Conflicts().empty());
    EXPECT_EQ(FilesIn(dir.Path()),
              (std::vector<std::string>{"Clay.kvn", "Wood.kvn", "Wood~2.kvn", IncludeMirror::kFileName}));
}

// A new file name is picked before the save takes the folder's lock: another
// process that makes a file of that name in between (here, in the window
// itself) keeps it, and this save's texture goes beside it. So for a new
// texture, a renamed one, and one that takes over the file of a texture
// deleted here, which the other process saved again.
TEST(TextureLibrary, AFileAnotherProcessMakesUnderAPickedNameIsNeverReplaced)
{
    enum Case { kNew, kRenamed, kDeletedHere };
    for (Case which : {kNew, kRenamed, kDeletedHere}) {
        SCOPED_TRACE(which == kNew ? "new" : which == kRenamed ? "renamed" : "deleted here, made anew");
        TempDir dir;
        WriteTextureFile(dir.File("Wood.kvn"), "Wood");
        if (which == kDeletedHere)
            WriteTextureFile(dir.File("Stone.kvn"), "Stone");
        Library mine(dir.Path());
        mine.store.KeepInclude("test");
        mine.Load();
        Texture *stone = nullptr;
        if (which == kRenamed) {
            stone = mine.textures[0];
            stone->SetName("Stone");
            mine.changed.insert(stone);
        } else {
            if (which == kDeletedHere) {
                Texture *old = std::string(mine.textures[0]->name) == "Stone" ? mine.textures[0] : mine.textures[1];
                mine.store.Forget(old);
                mine.textures.erase(std::find(mine.textures.begin(), mine.textures.end(), old));
                delete old;
            }
            stone = new Texture("Stone");
            mine.textures.push_back(stone);
        }
        stone->finish->ambient = 0.5f;
        std::unique_ptr<SaveBatch> batch = mine.store.BeginSave(mine.textures, &mine.changed);

        // The other process saves its own Stone meanwhile.
        if (fork() == 0) {
            Library other(dir.Path());
            other.Load();
            Texture *theirs = nullptr;
            for (Texture *texture : other.textures)
                if (std::string(texture->name) == "Stone")
                    theirs = texture;
            if (theirs == nullptr) {
                theirs = new Texture("Stone");
                other.textures.push_back(theirs);
            }
            theirs->finish->ambient = 0.9f;
            other.changed.insert(theirs);
            _exit(other.Save(nullptr) ? 0 : 1);
        }
        int status = -1;
        wait(&status);
        ASSERT_EQ(status, 0);

        batch->Write();
        testing::internal::CaptureStderr();
        std::string error;
        ASSERT_TRUE(mine.store.EndSave(std::move(batch), &mine.changed, &error)) << error;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(mine.store.Conflicts().size(), 1u);

        Library reloaded(dir.Path());
        reloaded.Load();
        std::multimap<std::string, float> expected{{"Stone", 0.9f}, {"Stone", 0.5f}};
        if (which != kRenamed)
            expected.emplace("Wood", 0.2f);
        EXPECT_EQ(reloaded.AllAmbients(), expected);
        std::vector<std::string> files{"Stone.kvn", "Stone~2.kvn", IncludeMirror::kFileName};
        if (which != kRenamed)
            files.insert(files.begin() + 2, "Wood.kvn");
        EXPECT_EQ(FilesIn(dir.Path()), files);
        // The include file declares what the folder holds, the other's file too.
        EXPECT_EQ(ReadFile(dir.File(IncludeMirror::kFileName)), reloaded.Include());
    }
}

// The save writes what was marked changed and takes every other texture it
// read to be what its file holds, without looking at it.
TEST(TextureLibrary, SaveWritesMarkedTexturesOnly)
{
    TempDir dir;
    WriteTextureFile(dir.File("Marked.kvn"), "Marked");
    WriteTextureFile(dir.File("Unmarked.kvn"), "Unmarked");
    Library library(dir.Path());
    library.Load();
    ASSERT_EQ(library.textures.size(), 2u);
    for (Texture *texture : library.textures) {
        texture->finish->ambient = 0.6f;
        if (std::string(texture->name) == "Marked")
            library.changed.insert(texture);
    }
    library.textures.push_back(new Texture("Fresh"));  // no file yet: written unmarked
    ASSERT_TRUE(library.Save(nullptr));
    for (Texture *texture : library.textures)
        EXPECT_FALSE(library.changed.count(texture) != 0) << texture->name;

    Library reloaded(dir.Path());
    reloaded.Load();
    auto ambient = reloaded.AmbientByName();
    EXPECT_FLOAT_EQ(ambient["Marked"], 0.6f);
    EXPECT_FLOAT_EQ(ambient["Unmarked"], 0.2f);
    EXPECT_EQ(ambient.count("Fresh"), 1u);
}

// A texture too large for a library file is not written: the load would
// refuse the file and the texture would be gone at the next start.
TEST(TextureLibrary, ATextureTheLoadWouldRefuseIsReportedAndKeepsItsFile)
{
    TempDir dir;
    WriteTextureFile(dir.File("Huge.kvn"), "Huge");
    const std::string before = ReadFile(dir.File("Huge.kvn"));
    Library library(dir.Path());
    library.Load();
    ASSERT_EQ(library.textures.size(), 1u);
    Texture *huge = library.textures[0];
    auto &cells = huge->pigment->colorMap->cells;
    for (int i = 0; i < 120000; ++i)
        cells.emplace_back(Color(), float(i) / 120000);
    ASSERT_GT(huge->Flatten().Flatten().size(), kit::Message::kMaxFlattenedSize);
    library.changed.insert(huge);

    std::string error;
    EXPECT_FALSE(library.Save(&error));
    EXPECT_NE(error.find("Huge"), std::string::npos) << error;
    EXPECT_TRUE(library.changed.count(huge) != 0);
    EXPECT_TRUE(ReadFile(dir.File("Huge.kvn")) == before) << "the file of Huge was replaced";
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"Huge.kvn"});
    Library reloaded(dir.Path());
    reloaded.Load();
    EXPECT_EQ(reloaded.AmbientByName().count("Huge"), 1u);
}

// Entries that are not regular files are neither opened (a FIFO would block
// the start for ever) nor replaced nor removed.
TEST(TextureLibrary, OnlyRegularFilesAreRead)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("Pipe.kvn").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.File("Folder.kvn"));
    WriteTextureFile(dir.File("Fine.kvn"), "Fine");

    testing::internal::CaptureStderr();
    auto library = std::make_shared<Library>(dir.Path());
    auto loading = std::async(std::launch::async, [library] { library->Load(); });
    if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let the blocked open go, so that the failure is reported.
        int writer = open(dir.File("Pipe.kvn").c_str(), O_WRONLY | O_NONBLOCK);
        loading.wait();
        close(writer);
        testing::internal::GetCapturedStderr();
        FAIL() << "loading waited on a FIFO";
    }
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(library->AmbientByName().size(), 1u);
    for (const char *entry : {"Pipe.kvn", "Folder.kvn"})
        EXPECT_NE(warnings.find(std::string("\"") + entry + "\" is not a regular file"), std::string::npos)
            << warnings;

    library->textures.push_back(new Texture("Pipe"));
    ASSERT_TRUE(library->Save(nullptr));
    struct stat st;
    ASSERT_EQ(lstat(dir.File("Pipe.kvn").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Folder.kvn")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("Pipe~2.kvn")));
}

// A folder that can be written but not listed shows no texture: then nothing
// may be written there, or a new texture would replace a file it cannot see.
// Root reads any folder, so as root the library runs in a child process of
// an ordinary user.
TEST(TextureLibrary, AFolderThatCannotBeListedIsNeverWritten)
{
    TempDir dir;
    const std::string folder = dir.File("textures");
    std::filesystem::create_directory(folder);
    WriteTextureFile(folder + "/T1.kvn", "T1", 0.3f);
    const std::string before = ReadFile(folder + "/T1.kvn");
    const uid_t user = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.Path().c_str(), user, user), 0);
        ASSERT_EQ(chown(folder.c_str(), user, user), 0);
        ASSERT_EQ(chown((folder + "/T1.kvn").c_str(), user, user), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), 0300), 0);

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        if (freopen("/dev/null", "w", stderr) == nullptr)
            _exit(3);
        if (geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0))
            _exit(77);
        Library library(folder);
        library.Load();
        library.textures.push_back(new Texture("T1"));
        std::string error;
        const bool saved = library.Save(&error);
        const std::string result = std::to_string(library.textures.size()) + (saved ? " saved\n" : " refused\n") +
                                   library.store.ListingError() + "\n" + error;
        if (write(report[1], result.data(), result.size()) < 0)
            _exit(3);
        _exit(0);
    }
    close(report[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, size_t(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "running as root, and no ordinary user can be taken on to show the folder's permissions";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(result.substr(0, result.find('\n')), "1 refused") << result;
    EXPECT_NE(result.find("could not be read (Permission denied)"), std::string::npos) << result;
    EXPECT_EQ(ReadFile(folder + "/T1.kvn"), before);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"T1.kvn"});
}

// Standard output belongs to a command's result: reading and saving say
// nothing there; their per-texture traces go to the log only when one is open.
TEST(TextureLibrary, TracesGoToTheLogNeverToStandardOutput)
{
    TempDir dir;
    const std::string folder = dir.File("textures");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    WriteTextureFile(folder + "/Wood.kvn", "Wood");
    const std::string logPath = dir.File("trace.log");
    for (bool logged : {false, true}) {
        SCOPED_TRACE(logged ? "with a log" : "traces off");
        if (logged) {
            ASSERT_TRUE(OpenTraceLog(logPath.c_str()));
        }
        testing::internal::CaptureStdout();
        {
            Library library(folder);
            library.Load();
            ASSERT_EQ(library.textures.size(), 1u);
            library.changed.insert(library.textures[0]);
            std::string error;
            EXPECT_TRUE(library.Save(&error)) << error;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    fclose(debugFd);
    debugFd = nullptr;
    const std::string log = ReadFile(logPath);
    EXPECT_NE(log.find("Wood.kvn unflattened\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Wood : flattened size = "), std::string::npos) << log;
}
