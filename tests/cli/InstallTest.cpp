// cmake --install into a fresh prefix, made read-only, and the installed
// program run from there: its commands find the scenes under
// <prefix>/share/kelvane, and the desktop files pass their validators.

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

#include "cli/KelvaneRun.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "support/TestPaths.h"

using testing_support::BinaryDir;
using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// Gives the command's exit code, or -1 if the shell was ended by a signal or could not be started,
// so a comparison with 0 fails in those cases too.
int Shell(const std::string &command)
{
    const int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// command -v only looks the tool up and does not run it.
bool HasTool(const char *tool) { return Shell(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0; }

// The installation is made once and shared by the tests through the static prefix_. They may only
// read from it; whatever they write goes into folders of their own.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = new TempDir();
        // The log lies inside the prefix and is quoted if the installation fails. It has to be
        // written before the chmod below takes the write permission away.
        ASSERT_EQ(Shell(std::string("'") + KELVANE_CMAKE + "' --install '" + BinaryDir() + "' --prefix '" +
                        prefix_->Path() + "' >'" + prefix_->File("install.log") + "' 2>&1"),
                  0)
            << ReadFile(prefix_->File("install.log"));
        // As a system prefix is to a user: nothing in it may be written.
        ASSERT_EQ(Shell("chmod -R a-w '" + prefix_->Path() + "'"), 0);
    }
    static void TearDownTestSuite()
    {
        // Entries cannot be removed from a folder without write permission, so it is given back
        // before the prefix is deleted.
        Shell("chmod -R u+w '" + prefix_->Path() + "'");
        delete prefix_;
    }
    static std::string Prefix(const std::string &relative) { return prefix_->File(relative); }

    static TempDir *prefix_;
};

TempDir *InstallTest::prefix_ = nullptr;

TEST_F(InstallTest, InstallsTheProgramItsFilesAndTheDesktopEntry)
{
    const std::string id = KELVANE_APP_ID;
    for (const std::string &file : std::vector<std::string>{"bin/kelvane", "share/kelvane/preview-scenes/Sphere.pov", "share/kelvane/preview-scenes/preview-stage.inc",
          "share/kelvane/help/KVNHelp.html", "share/kelvane/help/KVNTutorial.html",
          "share/applications/" + id + ".desktop", "share/metainfo/" + id + ".metainfo.xml",
          "share/icons/hicolor/48x48/apps/" + id + ".png", "share/icons/hicolor/256x256/apps/" + id + ".png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(Prefix(file))) << file;

    // Under CI the checks run even if a validator is missing. The shell then returns 127 and the
    // test fails, so a gap in the setup cannot pass unnoticed.
    const bool underCi = getenv("CI") != nullptr;
    // scripts/deps.sh installs the validators; without them (not under CI)
    // the files go unchecked.
    if (HasTool("desktop-file-validate") || underCi) {
        EXPECT_EQ(Shell("desktop-file-validate '" + Prefix("share/applications/" + id + ".desktop") + "'"), 0);
    }
    if (HasTool("appstreamcli") || underCi) {
        EXPECT_EQ(Shell("appstreamcli validate --no-net --strict '" +
                        Prefix("share/metainfo/" + id + ".metainfo.xml") + "' >/dev/null"),
                  0);
    }
    const std::string metainfo = ReadFile(Prefix("share/metainfo/" + id + ".metainfo.xml"));
    // The compiler joins the version into the literal. The closing quote belongs to the search, so
    // a longer version with the same beginning does not match.
    EXPECT_NE(metainfo.find("<release version=\"" KELVANE_VERSION "\""), std::string::npos);
}

TEST_F(InstallTest, TheInstalledProgramRunsItsCommandsFromTheReadOnlyPrefix)
{
    TempDir home;
    // Starts the installed program instead of the one in the build folder, with a home that is
    // writable.
    KelvaneRunner kelvane(home.Path(), Prefix("bin/kelvane"));
    const KelvaneRun version = kelvane.Run({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "kelvane " KELVANE_VERSION "\n");

    // The default library, as a user who has saved one texture has it.
    std::filesystem::create_directories(kelvane.DefaultLibrary());
    // No command below names a library except by leaving it out, so this save has to go to the
    // folder the program uses by default.
    TextureLibrary library(kelvane.DefaultLibrary());
    Texture texture("Installed");
    std::string error;
    // The texture is a local object whose address is passed; it stays owned by this test.
    ASSERT_TRUE(library.Save({&texture}, nullptr, &error)) << error;

    const KelvaneRun list = kelvane.Run({"list"});
    EXPECT_EQ(list.exitStatus, 0) << list.err;
    EXPECT_EQ(list.out, "Installed\n");

    const KelvaneRun exported = kelvane.Run({"export", "-"});
    EXPECT_EQ(exported.exitStatus, 0) << exported.err;
    EXPECT_NE(exported.out.find("#declare Installed ="), std::string::npos) << exported.out;

    // The scene comes from <prefix>/share/kelvane/preview-scenes.
    const KelvaneRun render =
        kelvane.Run({"render", "Installed", home.File("swatch.png"), "--size", "24x16", "--scene", "Torus"});
    // The image goes to the home folder, as the prefix is read-only. A render that tried to write
    // beside its scenes would fail here.
    EXPECT_EQ(render.exitStatus, 0) << render.err;
    EXPECT_EQ(render.err, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(home.File("swatch.png")));
    const KelvaneRun missing = kelvane.Run({"render", "Installed", home.File("x.png"), "--scene", "Teapot"});
    // The error names the folder that was searched, which shows that the program looks in its own
    // prefix and not in the source tree. Only the beginning is compared, up to the first scene
    // listed.
    EXPECT_EQ(missing.err.find("kelvane: no preview scene Teapot.pov in " + Prefix("share/kelvane/preview-scenes") +
                               " (there are Cube, "),
              0u)
        << missing.err;
}

}  // namespace
