// The command line, run as the real executable without a display: exit
// status, what goes to standard output and what to standard error.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/KelvaneRun.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "settings/Scoped.h"
#include "settings/StoredSettings.h"
#include "support/TestPaths.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// A library folder holding these textures, written as the program saves
// them.
void SaveLibrary(const std::string &directory, const std::vector<Texture *> &textures)
{
    std::filesystem::create_directories(directory);
    TextureLibrary library(directory);
    std::string error;
    // The assertion returns from this helper only, so a caller goes on after a failure. The
    // textures are deleted below once saved; callers must not use them afterwards.
    ASSERT_TRUE(library.Save(textures, nullptr, &error)) << error;
    for (Texture *texture : textures)
        delete texture;
}

// For tests that care only about names; the textures keep their default values.
void MakeLibrary(const std::string &directory, const std::vector<std::string> &names)
{
    std::vector<Texture *> textures;
    for (const std::string &name : names)
        textures.push_back(new Texture(name.c_str()));
    SaveLibrary(directory, textures);
}

class CommandLineTest : public ::testing::Test {
protected:
    // Declared ahead of the runner, whose initializer uses its path. Each test thus has an empty
    // home of its own.
    TempDir home;
    KelvaneRunner kelvane{home.Path()};
};

TEST_F(CommandLineTest, BadInvocationsSayWhatIsWrongAndExitWithTheirStatus)
{
    ASSERT_TRUE(WriteFile(home.File("plain-file"), "x"));
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string message;
    };
    // Status 2 means the command line itself is wrong; status 1 means it was understood but the
    // folder is no library. A size of "2x2" is not a number and 4 lies below the minimum of 8, so
    // both get the same message.
    const Case cases[] = {
        {{"lsit"}, 2, "kelvane: unknown command \"lsit\""},
        {{"list", "extra"}, 2, "kelvane: wrong number of arguments; usage: kelvane [--library DIR] list"},
        {{"--bogus", "list"}, 2, "kelvane: Unknown option 'bogus'"},
        {{"list", "--size", "2x2"}, 2, "kelvane: list: Unknown option 'size'"},
        {{"thumbnails", "--size", "2x2"}, 2, "kelvane: thumbnails: --size takes a whole number of pixels from 8 to 512"},
        {{"thumbnails", "--size", "4"}, 2, "kelvane: thumbnails: --size takes a whole number of pixels from 8 to 512"},
        {{"list", "--library"}, 2, "kelvane: list: Missing value after '--library'"},
        {{"--library", home.File("missing"), "list"}, 1, "kelvane: no texture library at " + home.File("missing")},
        {{"--library", home.File("plain-file"), "list"}, 1, "kelvane: no texture library at " + home.File("plain-file")},
    };
    for (const Case &row : cases) {
        std::string line;
        for (const std::string &argument : row.arguments)
            line += argument + " ";
        SCOPED_TRACE(line);
        const KelvaneRun run = kelvane.Run(row.arguments);
        EXPECT_EQ(run.exitStatus, row.exitStatus);
        // Errors must leave standard output empty, so that a script reading it never takes a
        // message for data.
        EXPECT_EQ(run.out, "");
        // One line, and it says what is wrong.
        EXPECT_EQ(run.err.find(row.message), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Before the first save the default folder is not made yet: an empty
    // library, not an error.
    const KelvaneRun empty = kelvane.Run({"list"});
    // Only the default folder may be absent without complaint; a missing folder named with
    // --library fails with status 1, as above.
    EXPECT_EQ(empty.exitStatus, 0);
    EXPECT_EQ(empty.out + empty.err, "");
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput)
{
    const KelvaneRun help = kelvane.Run({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.err, "");
    // A position of 0 means that the output starts with this text, so nothing may be printed ahead
    // of it.
    EXPECT_EQ(help.out.find("Usage: kelvane"), 0u) << help.out;
    EXPECT_NE(help.out.find("\n  list "), std::string::npos) << help.out;

    const KelvaneRun listHelp = kelvane.Run({"list", "--help"});
    EXPECT_EQ(listHelp.exitStatus, 0);
    // Help after a command's word describes that command, not the whole program.
    EXPECT_EQ(listHelp.out.find("Usage: kelvane [--library DIR] list"), 0u) << listHelp.out;

    const KelvaneRun version = kelvane.Run({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "kelvane " KELVANE_VERSION "\n");
}

TEST_F(CommandLineTest, ListPrintsTheNamesSortedFromTheLibraryAskedFor)
{
    // Given out of order, so that the sorted output cannot come from the order of saving.
    MakeLibrary(home.File("lib"), {"Wood", "Marble", "Gold_2"});
    // The option before or after the command's word.
    for (const auto &arguments : {std::vector<std::string>{"--library", home.File("lib"), "list"},
                                  std::vector<std::string>{"list", "--library=" + home.File("lib")}}) {
        const KelvaneRun run = kelvane.Run(arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, "Gold_2\nMarble\nWood\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(CommandLineTest, ListStillPrintsTheReadableTexturesButFailsOnADamagedFile)
{
    MakeLibrary(home.File("lib"), {"Wood", "Marble"});
    ASSERT_TRUE(WriteFile(home.File("lib/Broken.kvn"), "not a texture"));
    const KelvaneRun run = kelvane.Run({"--library", home.File("lib"), "list"});
    // The status tells a script that the list is incomplete, although the readable names were
    // printed.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "Marble\nWood\n");
    EXPECT_EQ(run.err.find("kelvane: "), 0u);
    EXPECT_NE(run.err.find("Broken.kvn"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST_F(CommandLineTest, ThumbnailsFillsTheCacheOnceAndSaysWhatItDid)
{
    // Two textures that render and one whose image POV-Ray cannot open.
    std::vector<Texture *> textures = {new Texture("Plain"), new Texture("Marble"), new Texture("Lost_Image")};
    textures[1]->pigment->type = PIGMENT_MARBLE;
    textures[2]->pigment->type = PIGMENT_IMAGE_MAP;
    // This picture is never created, so POV-Ray fails on the third texture while the library
    // itself stays valid.
    ASSERT_TRUE(textures[2]->pigment->SetImagePath(home.File("missing.png").c_str()));
    std::string error;
    std::filesystem::create_directories(home.File("lib"));
    ASSERT_TRUE(TextureLibrary(home.File("lib")).Save(textures, nullptr, &error)) << error;
    for (Texture *texture : textures)
        delete texture;
    // Lies below the temporary home, so the cache starts out empty.
    const std::string cache = home.File(".cache/kelvane/swatches");

    const KelvaneRun first = kelvane.Run({"--library", home.File("lib"), "thumbnails", "--size", "24"});
    EXPECT_EQ(first.exitStatus, 0) << first.err;
    // The time taken varies, so the text before it and the text after it are checked separately.
    EXPECT_EQ(first.out.find("Rendered 2 swatches in "), 0u) << first.out;
    EXPECT_NE(first.out.find(" s (1 refused by POV-Ray)\n"), std::string::npos) << first.out;
    // Progress counts textures handled, so the refused one is included in the 3.
    EXPECT_NE(first.err.find("Rendering swatches: 3 of 3\n"), std::string::npos) << first.err;
    int pictures = 0;
    int refusals = 0;
    for (const auto &entry : std::filesystem::directory_iterator(cache)) {
        // Each comparison adds 1 or 0. A refusal is kept as a file of its own, so that it is not
        // tried again on the next run.
        pictures += entry.path().extension() == ".png";
        refusals += entry.path().extension() == ".error";
    }
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(refusals, 1);

    // Nothing is missing the second time; another size is another swatch.
    const KelvaneRun second = kelvane.Run({"--library", home.File("lib"), "thumbnails", "--size", "24"});
    EXPECT_EQ(second.exitStatus, 0) << second.err;
    EXPECT_EQ(second.out.find("Rendered 0 swatches in "), 0u) << second.out;
    // The 3 are two pictures and one remembered refusal.
    EXPECT_NE(second.out.find(" s (3 already in the cache)\n"), std::string::npos) << second.out;
    EXPECT_EQ(second.err, "");
    // Leaving out --size selects a default other than 24, so both pictures have to be rendered
    // again.
    const KelvaneRun larger = kelvane.Run({"--library", home.File("lib"), "thumbnails"});
    EXPECT_EQ(larger.out.find("Rendered 2 swatches in "), 0u) << larger.out;
}

}  // namespace

namespace {

// A program folder as earlier versions used it: the executable with the
// library beside it.
class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(program.Path());
        // The program looks for an old library beside its own executable, so the test needs a copy
        // it can place next to one.
        std::filesystem::copy_file(KelvaneRunner::BuiltProgram(), program.File("kelvane"));
        MakeLibrary(program.File("textures"), {"Old_One", "Old_Two"});
    }
    TempDir program;
    TempDir home;
    // Takes both paths, so it is declared after the two folders. The executable arrives only in
    // SetUp(), before the first run.
    KelvaneRunner kelvane{home.Path(), program.File("kelvane")};
};

TEST_F(FirstStartTest, TheOldLibraryIsCopiedOnceAndLeftWhereItWas)
{
    const KelvaneRun first = kelvane.Run({"list"});
    EXPECT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_EQ(first.out, "Old_One\nOld_Two\n");
    // The whole notice is compared, and it goes to standard error so that the list on standard
    // output stays usable.
    EXPECT_EQ(first.err, "kelvane: The texture library is now kept in " + kelvane.DefaultLibrary() +
                             "; it was copied from " + program.File("textures") + ", which is left as it was.\n");
    EXPECT_TRUE(std::filesystem::exists(program.File("textures/Old_One.kvn")));

    // Said once; the copy is the library from now on.
    std::filesystem::remove(kelvane.DefaultLibrary() + "/Old_Two.kvn");
    const KelvaneRun second = kelvane.Run({"list"});
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.out, "Old_One\n");
}

TEST_F(FirstStartTest, AFailedCopyLeavesNothingAndUsesTheOldLibraryThisTime)
{
    // The data folder lies under a plain file: nothing can be made there
    // (even for root).
    ASSERT_TRUE(WriteFile(home.File("data"), "x"));
    kelvane.SetEnv("XDG_DATA_HOME", home.File("data").c_str());
    const KelvaneRun run = kelvane.Run({"list"});
    // A failed copy is reported but does not fail the command, which lists the old library
    // instead.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "Old_One\nOld_Two\n");
    // Only the beginning is compared, as the reason that follows may depend on the system.
    EXPECT_EQ(run.err.find("kelvane: Could not copy the texture library from " + program.File("textures")), 0u)
        << run.err;
}

TEST_F(FirstStartTest, NoCopyWhenTheSettingsOrTheCommandLineNameTheLibrary)
{
    MakeLibrary(home.File("mine"), {"Mine"});
    // The first run of the test names a library, so the old one beside the program must not be
    // listed.
    const KelvaneRun given = kelvane.Run({"--library", home.File("mine"), "list"});
    EXPECT_EQ(given.out, "Mine\n");

    // This sets the variable for the program that is run. The block below sets it for the test
    // itself, so that the settings are written where the program will read them.
    kelvane.SetEnv("XDG_CONFIG_HOME", home.File("config").c_str());
    {
        ScopedEnv config("XDG_CONFIG_HOME", home.File("config").c_str());
        StoredSettings prefs;
        // The member is a fixed array; snprintf() stays within it and ends the text with a null.
        snprintf(prefs.libraryDir, sizeof prefs.libraryDir, "%s", home.File("mine").c_str());
        ASSERT_EQ(prefs.Write(), kit::kOk);
    }
    const KelvaneRun set = kelvane.Run({"list"});
    EXPECT_EQ(set.out, "Mine\n");
    EXPECT_EQ(set.err, "");
    // Neither run made the default folder, so no copy was attempted behind the user's choice.
    EXPECT_FALSE(std::filesystem::exists(kelvane.DefaultLibrary()));
}

}  // namespace
