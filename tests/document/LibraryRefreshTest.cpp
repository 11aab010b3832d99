// Two programs on one library folder, each a process with a document of its
// own: what the other saves comes into this one while it runs, as no step
// and nothing to save, and a texture changed in both is never lost.
#include "document/LibraryDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "edit/TextureField.h"
#include "model/Texture.h"
#include "support/DefaultLibrary.h"
#include "support/OtherProgram.h"
#include "support/TestPaths.h"

using testing_support::Named;
using testing_support::ReadFile;
using testing_support::RunOtherProgram;
using testing_support::TempDir;
using testing_support::WriteLibrary;

namespace {

const auto kAmbient = &InFinish<&Finish::ambient>;

std::map<std::string, std::string> FolderBytes(const std::string &folder)
{
    std::map<std::string, std::string> bytes;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes[entry.path().lexically_relative(folder).string()] = ReadFile(entry.path().string());
    return bytes;
}

// This program's document, as the window has it: told on another thread
// when there is something to take in, and taking it in on this one.
class ThisProgram {
public:
    explicit ThisProgram(const std::string &folder) : document(folder)
    {
        document.SetOutsideListener([this] {
            std::lock_guard<std::mutex> lock(mutex_);
            ++pokes_;
            poked_.notify_all();
        });
        document.ReadAll();
    }

    // Takes in what other programs saved until `done` holds or `longest`
    // has passed; the refreshes that took something in.
    std::vector<LibraryRefresh::Report> TakeUntil(const std::function<bool()> &done,
                                                  std::chrono::milliseconds longest = std::chrono::seconds(10))
    {
        std::vector<LibraryRefresh::Report> reports;
        const auto end = std::chrono::steady_clock::now() + longest;
        while (!done() && std::chrono::steady_clock::now() < end) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                poked_.wait_for(lock, std::chrono::milliseconds(50), [this] { return pokes_ != seen_; });
                seen_ = pokes_;
            }
            LibraryRefresh::Report report = document.TakeOutsideChanges();
            if (!report.Empty())
                reports.push_back(std::move(report));
        }
        return reports;
    }
    // Long enough for a burst to settle and be read.
    std::vector<LibraryRefresh::Report> TakeAWhile()
    {
        return TakeUntil([] { return false; }, std::chrono::milliseconds(1200));
    }

    LibraryDocument document;

private:
    std::mutex mutex_;
    std::condition_variable poked_;
    int pokes_ = 0, seen_ = 0;
};

}  // namespace

TEST(LibraryRefresh, WhatAnotherProgramSavesComesInWithoutStepsAndOwnSavesChangeNothing)
{
    TempDir folder;
    WriteLibrary(folder.Path(), {"Wood", "Clay", "Stone", "Slate", "Keep"});
    ThisProgram mine(folder.Path());
    LibraryDocument &document = mine.document;
    ASSERT_TRUE(document.WatchesFolder());
    EditSession &session = document.Session();
    Texture *wood = Named(document, "Wood"), *clay = Named(document, "Clay"), *slate = Named(document, "Slate"),
            *keep = Named(document, "Keep"), *stone = Named(document, "Stone");
    const float keepWas = keep->finish->ambient;
    // Steps about all of them, saved; one about Stone undone, ready to redo.
    for (Texture *texture : {stone, wood, clay, slate, keep}) {
        session.Select(texture);
        ASSERT_TRUE(session.Set("Ambient", kAmbient, 0.25f));
    }
    session.Select(stone);
    ASSERT_TRUE(session.Set("Ambient", kAmbient, 0.5f));
    ASSERT_TRUE(session.Undo());
    ASSERT_TRUE(document.Save());
    // This program's own save is nothing new.
    EXPECT_TRUE(mine.TakeAWhile().empty());
    EXPECT_EQ(session.UndoCount(), 5u);
    session.Select(wood);

    ASSERT_EQ(RunOtherProgram(folder.Path(),
                              [](LibraryDocument &other) {
                                  EditSession &theirs = other.Session();
                                  theirs.Select(Named(other, "Wood"));
                                  theirs.Set("Ambient", kAmbient, 0.9f);
                                  theirs.DeleteTexture(Named(other, "Stone"));
                                  theirs.RenameTexture(Named(other, "Clay"), "Brick");
                                  theirs.MoveToGroup({Named(other, "Slate")}, "rocks");
                                  theirs.AddNewTexture("Fresh", "new");
                              }),
              0);
    mine.TakeUntil([&] { return Named(document, "Fresh") != nullptr && Named(document, "Brick") != nullptr; });

    // The same objects, read again: the current one stays current.
    EXPECT_EQ(session.Current(), wood);
    EXPECT_FLOAT_EQ(wood->finish->ambient, 0.9f);
    EXPECT_EQ(Named(document, "Brick"), clay);
    EXPECT_EQ(Named(document, "Slate"), slate);
    EXPECT_EQ(slate->group, "rocks");
    EXPECT_FLOAT_EQ(slate->finish->ambient, 0.25f);
    EXPECT_EQ(Named(document, "Stone"), nullptr);
    ASSERT_NE(Named(document, "Fresh"), nullptr);
    EXPECT_EQ(Named(document, "Fresh")->group, "new");
    EXPECT_EQ(document.Groups(), (std::set<std::string>{"new", "rocks"}));
    for (const Texture *texture : document.Textures())
        EXPECT_FALSE(document.IsChanged(texture)) << texture->name;

    // The steps about textures the other changed or removed are gone, done
    // or undone; the one about Keep is still true.
    EXPECT_EQ(session.UndoCount(), 1u);
    EXPECT_FALSE(session.CanRedo());
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Current(), keep);
    EXPECT_FLOAT_EQ(keep->finish->ambient, keepWas);
    ASSERT_TRUE(session.Redo());

    // Nothing taken in is written back.
    const auto before = FolderBytes(folder.Path());
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(FolderBytes(folder.Path()), before);
}

TEST(LibraryRefresh, ATextureChangedHereAndThereKeepsBoth)
{
    TempDir folder;
    WriteLibrary(folder.Path(), {"Wood", "Clay", "Stone"});
    ThisProgram mine(folder.Path());
    LibraryDocument &document = mine.document;
    EditSession &session = document.Session();
    Texture *wood = Named(document, "Wood"), *clay = Named(document, "Clay");
    // Changes here that are not saved yet.
    session.Select(clay);
    session.Set("Ambient", kAmbient, 0.4f);
    ASSERT_TRUE(session.DeleteTexture(Named(document, "Stone")));
    session.Select(wood);
    session.Set("Ambient", kAmbient, 0.5f);

    ASSERT_EQ(RunOtherProgram(folder.Path(),
                              [](LibraryDocument &other) {
                                  EditSession &theirs = other.Session();
                                  for (const char *name : {"Wood", "Stone"}) {
                                      theirs.Select(Named(other, name));
                                      theirs.Set("Ambient", kAmbient, 0.9f);
                                  }
                                  theirs.DeleteTexture(Named(other, "Clay"));
                              }),
              0);
    std::vector<LibraryRefresh::Report> reports = mine.TakeUntil([&] { return document.Textures().size() == 4; });

    // This window's versions stay as they are, with their steps.
    EXPECT_EQ(session.Current(), wood);
    EXPECT_FLOAT_EQ(wood->finish->ambient, 0.5f);
    EXPECT_TRUE(document.IsChanged(wood));
    EXPECT_FLOAT_EQ(clay->finish->ambient, 0.4f);
    EXPECT_EQ(session.UndoCount(), 3u);
    // The other's come in beside them.
    std::multimap<std::string, float> shown;
    for (const Texture *texture : document.Textures())
        shown.emplace(texture->name, texture->finish->ambient);
    EXPECT_EQ(shown, (std::multimap<std::string, float>{{"Clay", 0.4f}, {"Stone", 0.9f}, {"Wood", 0.5f}, {"Wood", 0.9f}}));
    size_t kept = 0;
    for (const auto &report : reports)
        kept += report.kept.size();
    EXPECT_EQ(kept, 3u);

    // The next save keeps the other's files and puts this one's beside them.
    ASSERT_TRUE(document.Save());
    TextureLibrary reread(folder.Path());
    reread.Open();
    std::map<std::string, float> saved;
    for (const std::string &file : reread.ListedFiles())
        saved[file] = reread.Read(file).texture->finish->ambient;
    EXPECT_EQ(saved, (std::map<std::string, float>{
                         {"Clay.kvn", 0.4f}, {"Stone.kvn", 0.9f}, {"Wood.kvn", 0.9f}, {"Wood~2.kvn", 0.5f}}));
}

// A save of thousands of files, in a group made by it, is one refresh.
TEST(LibraryRefresh, AnotherProgramsLargeSaveIsOneRefresh)
{
    TempDir folder;
    WriteLibrary(folder.Path(), {"Old"});
    ThisProgram mine(folder.Path());
    LibraryDocument &document = mine.document;
    const size_t count = 2000;
    ASSERT_EQ(RunOtherProgram(folder.Path(),
                              [&](LibraryDocument &other) {
                                  std::vector<std::unique_ptr<Texture>> many;
                                  for (size_t i = 0; i < count; ++i) {
                                      many.push_back(std::make_unique<Texture>(("T" + std::to_string(i)).c_str()));
                                      many.back()->group = "many";
                                  }
                                  other.Session().ImportTextures(std::move(many));
                              }),
              0);
    std::vector<LibraryRefresh::Report> reports =
        mine.TakeUntil([&] { return document.Textures().size() == count + 1; });
    // What the last refresh left settles without another change.
    for (LibraryRefresh::Report &late : mine.TakeAWhile())
        reports.push_back(std::move(late));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].added, count);
    EXPECT_EQ(document.TexturesIn("many").size(), count);
}

// Text retyped in another window under another name is a new file and an
// old one gone; the texture here stays the one the user is on.
TEST(LibraryRefresh, TheCurrentTextureRetypedElsewhereUnderAnotherNameStaysCurrent)
{
    TempDir folder;
    WriteLibrary(folder.Path(), {"Elm", "Oak"});
    ThisProgram mine(folder.Path());
    LibraryDocument &document = mine.document;
    Texture *elm = Named(document, "Elm");
    document.Session().Select(elm);
    ASSERT_EQ(RunOtherProgram(folder.Path(),
                              [](LibraryDocument &other) {
                                  auto birch = std::make_unique<Texture>("Birch");
                                  birch->finish->ambient = 0.7f;
                                  other.Session().ReplaceTexture(Named(other, "Elm"), std::move(birch));
                              }),
              0);
    mine.TakeUntil([&] { return Named(document, "Birch") != nullptr; });
    EXPECT_EQ(Named(document, "Birch"), elm);
    EXPECT_EQ(document.Session().Current(), elm);
    EXPECT_FLOAT_EQ(elm->finish->ambient, 0.7f);
    EXPECT_EQ(document.Textures().size(), 2u);
}

// This window saves a texture the other saved a moment before, before it
// has taken that in: the save keeps the other's file and writes this one
// beside it, and the other's version then comes in too.
TEST(LibraryRefresh, ASaveThatMetAnothersSaveShowsBothVersions)
{
    TempDir folder;
    WriteLibrary(folder.Path(), {"Wood"});
    ThisProgram mine(folder.Path());
    LibraryDocument &document = mine.document;
    Texture *wood = Named(document, "Wood");
    document.Session().Select(wood);
    document.Session().Set("Ambient", kAmbient, 0.5f);
    ASSERT_EQ(RunOtherProgram(folder.Path(),
                              [](LibraryDocument &other) {
                                  other.Session().Select(Named(other, "Wood"));
                                  other.Session().Set("Ambient", kAmbient, 0.9f);
                              }),
              0);
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(document.Library().Conflicts().size(), 1u);
    mine.TakeUntil([&] { return document.Textures().size() == 2; });
    std::multiset<float> ambients;
    for (const Texture *texture : document.Textures()) {
        EXPECT_STREQ(texture->name, "Wood");
        ambients.insert(texture->finish->ambient);
    }
    EXPECT_EQ(ambients, (std::multiset<float>{0.5f, 0.9f}));
    EXPECT_EQ(document.Session().Current(), wood);
}

// Folders changed by hand (a shell, a file manager) are groups changed
// elsewhere; a folder that is no longer the one listed is not taken in.
TEST(LibraryRefresh, GroupFoldersChangedByHandAndAReplacedFolder)
{
    TempDir folder;
    WriteLibrary(folder.Path(), {"Elm"});
    std::filesystem::create_directory(folder.File("woods"));
    std::filesystem::rename(folder.File("Elm.kvn"), folder.File("woods/Elm.kvn"));
    std::filesystem::create_directory(folder.File("empty"));
    ThisProgram mine(folder.Path());
    LibraryDocument &document = mine.document;
    Texture *elm = Named(document, "Elm");
    ASSERT_EQ(document.Groups(), (std::set<std::string>{"empty", "woods"}));

    std::filesystem::create_directory(folder.File("stones"));
    std::filesystem::remove(folder.File("empty"));
    std::filesystem::rename(folder.File("woods"), folder.File("trees"));
    mine.TakeUntil([&] { return document.Groups() == std::set<std::string>{"stones", "trees"}; });
    EXPECT_EQ(document.Groups(), (std::set<std::string>{"stones", "trees"}));
    EXPECT_EQ(Named(document, "Elm"), elm);
    EXPECT_EQ(elm->group, "trees");

    std::filesystem::rename(folder.Path(), folder.Path() + ".old");
    std::filesystem::create_directory(folder.Path());
    EXPECT_TRUE(mine.TakeAWhile().empty());
    EXPECT_EQ(document.Textures().size(), 1u);
    std::filesystem::remove(folder.Path());
    std::filesystem::rename(folder.Path() + ".old", folder.Path());
}

// A first start: the library folder is made by this window's first save,
// and watched from then on.
TEST(LibraryRefresh, AFolderMadeByTheFirstSaveIsWatchedFromThen)
{
    TempDir parent;
    const std::string folder = parent.File("textures");
    ThisProgram mine(folder);
    LibraryDocument &document = mine.document;
    EXPECT_FALSE(document.WatchesFolder());
    document.Session().AddNewTexture("First", "woods");
    ASSERT_TRUE(document.Save());
    EXPECT_TRUE(document.WatchesFolder());
    ASSERT_EQ(RunOtherProgram(folder, [](LibraryDocument &other) { other.Session().AddNewTexture("Second", "woods"); }),
              0);
    mine.TakeUntil([&] { return Named(document, "Second") != nullptr; });
    ASSERT_NE(Named(document, "Second"), nullptr);
    EXPECT_EQ(Named(document, "Second")->group, "woods");
}
