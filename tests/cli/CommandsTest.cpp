// kelvane export and kelvane render, run as the real executable with the
// real povray and no display.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include "cli/KelvaneRun.h"
#include "library/TextureLibrary.h"
#include "model/Pigment.h"
#include "model/Texture.h"
#include "settings/StoredSettings.h"
#include "support/Processes.h"
#include "support/TestPaths.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// What an ImageMagick command prints on standard output.
std::string Magick(const std::string &command)
{
    std::string result;
    // The command goes through the shell with its error output dropped and its exit status unread.
    // A tool that is missing or fails just gives back what it printed, often an empty string, and
    // the comparison in the calling test then fails.
    if (FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        // fgets hands over at most 255 characters at a time, so longer output is joined piece by
        // piece. A line end would be kept, which is why the callers' formats print none and can be
        // compared exactly.
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            result += buffer;
        pclose(pipe);
    }
    return result;
}

// "PNG 64x48", as ImageMagick's identify reads the file.
std::string Identify(const std::string &path) { return Magick("identify -format '%m %wx%h' '" + path + "'"); }

// The pixel at (x, y) of an image file, "srgb(188,124,89)" as ImageMagick
// tells it.
std::string Pixel(const std::string &path, int x, int y)
{
    // The point counts from 0 at the top left corner. The path stands between single quotes, so it
    // must not contain one itself.
    return Magick("convert '" + path + "' -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) +
                  "}]' info:");
}

// GoogleTest builds a new fixture for each test, so every test starts with its own home, its own
// output folder and a library of four textures. The test process prepares files and reads results;
// the executable does the work in between, and the two meet only through the disk, the output
// streams and the exit status.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(library);
        TextureLibrary store(library);
        auto *red = new Texture("Red_Plastic");
        red->pigment->color1 = {1.0f, 0.1f, 0.1f};
        auto *missing = new Texture("Lost_Map");
        missing->pigment->type = PIGMENT_IMAGE_MAP;
        // No test creates this picture, so POV-Ray fails as soon as it meets Lost_Map. The failure
        // test depends on that, and the export test has to take the texture out first.
        ASSERT_TRUE(missing->pigment->SetImagePath(home.File("no-such-picture.png").c_str()));
        auto *brown = new Texture("Brown");
        brown->pigment->color1 = {0.5f, 0.2f, 0.1f};
        brown->finish->ambient = 0.1f;
        std::vector<Texture *> textures{red, missing, new Texture("Wood"), brown};
        std::string error;
        // The textures still belong to this method, which deletes them after the save; the runs
        // read them back from the .kvn files.
        ASSERT_TRUE(store.Save(textures, nullptr, &error)) << error;
        for (Texture *texture : textures)
            delete texture;
    }

    // The files of a folder besides those the runs keep.
    static std::vector<std::string> Files(const std::string &directory)
    {
        // Each entry is named without its path, subfolders and hidden files included, so a
        // leftover work folder or temporary file shows up in the comparison. The folder must
        // exist, because directory_iterator throws otherwise.
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        // The iterator gives no fixed order; sorting lets the callers compare with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // home has to be declared before library and kelvane: members are initialised in the order of
    // declaration, and both of those take their paths from it.
    TempDir home;
    TempDir out;
    std::string library = home.File("lib");
    KelvaneRunner kelvane{home.Path()};
};

TEST_F(CommandsTest, ExportedIncludeRendersInASceneThatIncludesIt)
{
    // POV-Ray reads an image map where it is declared.
    ASSERT_TRUE(std::filesystem::remove(library + "/Lost_Map.kvn"));
    // With a file as target, a successful export prints nothing on standard output. The status is
    // asserted rather than expected because everything below needs the file.
    const KelvaneRun toFile = kelvane.Run({"--library", library, "export", out.File("textures.inc")});
    ASSERT_EQ(toFile.exitStatus, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    // Kept as the reference for the second export, which has to match it byte for byte.
    const std::string text = ReadFile(out.File("textures.inc"));
    EXPECT_NE(text.find("#declare Red_Plastic ="), std::string::npos) << text;
    EXPECT_NE(text.find("#declare Wood ="), std::string::npos) << text;

    // "-" gives the same text on standard output, and nothing else.
    const KelvaneRun toStdout = kelvane.Run({"--library", library, "export", "-"});
    EXPECT_EQ(toStdout.exitStatus, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, text);
    EXPECT_EQ(toStdout.err, "");

    // A scene build uses it.
    ASSERT_TRUE(WriteFile(out.File("scene.pov"),
                          "#include \"textures.inc\"\n"
                          "camera { location <0, 0, -3> look_at 0 }\n"
                          "light_source { <5, 5, -5> color rgb 1 }\n"
                          "sphere { 0, 1 texture { Red_Plastic } }\n"));
    // The scene includes textures.inc by its bare name, so povray is started inside the output
    // folder, where the export put it. scene.png lands there too.
    const std::string command = "cd '" + out.Path() +
                                "' && povray +Iscene.pov +Oscene.png +W32 +H24 -D +FN +GA >/dev/null 2>&1";
    // system returns a wait status, not an exit code; WEXITSTATUS takes the code out of it.
    EXPECT_EQ(WEXITSTATUS(system(command.c_str())), 0);
    EXPECT_EQ(Identify(out.File("scene.png")), "PNG 32x24");
}

// Each row renders the same texture and lets ImageMagick judge the file from its content, so a PNG
// merely named .ppm would fail.
TEST_F(CommandsTest, RenderWritesTheFormatOfTheExtensionAtTheSizeAsked)
{
    struct Case {
        std::string file;
        std::vector<std::string> options;
        std::string identified;
    };
    // The rows also cover spelling: .TGA shows that the case of the extension does not matter,
    // while Torus and Sphere.pov show that a scene may be named with or without its .pov.
    const Case cases[] = {
        {"swatch.png", {"--size", "64x48"}, "PNG 64x48"},
        {"swatch.TGA", {"--size", "40x30", "--scene", "Torus", "--quality", "4"}, "TGA 40x30"},
        {"swatch.ppm", {"--size", "30x20", "--antialias", "0", "--scene", "Sphere.pov"}, "PPM 30x20"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.file);
        std::vector<std::string> arguments{"--library", library, "render", "Red_Plastic", out.File(row.file)};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const KelvaneRun run = kelvane.Run(arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, "");
        // A successful render is silent on both streams, so nothing POV-Ray prints may leak
        // through.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Identify(out.File(row.file)), row.identified);
    }
    // Without a size, the settings' preview size (96x96 on a first start).
    const KelvaneRun preview = kelvane.Run({"--library", library, "render", "Wood", out.File("wood.png")});
    EXPECT_EQ(preview.exitStatus, 0) << preview.err;
    EXPECT_EQ(Identify(out.File("wood.png")), "PNG 96x96");
    // Nothing of the runs is left behind.
    EXPECT_EQ(Files(home.File("runtime")), std::vector<std::string>{});
}

// Four renders of one texture show the order of precedence. With nothing stored and no option the
// result is linear, and --gamma srgb changes it. Once srgb is stored, the plain command gives
// srgb, and --gamma 1.0 overrides that in turn.
TEST_F(CommandsTest, RenderUsesTheWorkingGammaOfTheSettingsUnlessTheOptionSaysOtherwise)
{
    // The export scene shows a pigment at its own colour: rgb <0.5,0.2,0.1>
    // is (188,124,89) in a scene of assumed_gamma 1.0, (128,51,26) under srgb.
    const std::string linear = "srgb(188,124,89)";
    // Under srgb the colour is stored as it stands: 0.5 * 255 = 127.5, 0.2 * 255 = 51 and 0.1 *
    // 255 = 25.5, with the halves expected at the lower number. In the linear scene the sRGB curve
    // is applied first: 0.5 becomes about 0.735, and 0.735 * 255 gives 188.
    const std::string srgb = "srgb(127,51,25)";
    // Each call writes over brown.png and returns the pixel at (8, 8), in the middle of the 16x16
    // image. The status check is an EXPECT because ASSERT macros work only in functions returning
    // void.
    auto render = [&](std::vector<std::string> options) {
        std::vector<std::string> arguments{"--library", library, "render", "Brown", out.File("brown.png"),
                                           "--scene", "Orthographic", "--size", "16x16", "--antialias", "0"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const KelvaneRun run = kelvane.Run(arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return Pixel(out.File("brown.png"), 8, 8);
    };
    EXPECT_EQ(render({}), linear);
    EXPECT_EQ(render({"--gamma", "srgb"}), srgb);

    // Here the test process writes the settings itself, so the variable points it to the .config
    // folder of the home the runs use. It must be set before the settings are written, and is
    // cleared again before the next run.
    setenv("XDG_CONFIG_HOME", (home.Path() + "/.config").c_str(), 1);
    StoredSettings prefs;
    prefs.gamma = WorkingGamma::Srgb();
    ASSERT_EQ(prefs.Write(), kit::kOk);
    unsetenv("XDG_CONFIG_HOME");
    // This is the same command as the first render. Only the stored settings differ, so the
    // changed pixel shows that the run read them.
    EXPECT_EQ(render({}), srgb);
    EXPECT_EQ(render({"--gamma", "1.0"}), linear);

    const KelvaneRun wrong = kelvane.Run({"--library", library, "render", "Brown", out.File("x.png"), "--gamma", "2.2"});
    // Status 2 stands for a command line that is wrong in itself, 1 for a proper command that
    // failed. The other tests keep to the same split.
    EXPECT_EQ(wrong.exitStatus, 2);
    EXPECT_EQ(wrong.err, "kelvane: render: --gamma takes 1.0 or srgb (see kelvane --help)\n");
}

TEST_F(CommandsTest, FailuresSayWhyAndLeaveNothingHalfWritten)
{
    // plain-file is later used as if it were a folder, as in plain-file/swatch.png. Opening such a
    // path fails with "Not a directory" even for root, whom missing permissions would not stop.
    ASSERT_TRUE(WriteFile(out.File("plain-file"), "x"));
    ASSERT_TRUE(WriteFile(out.File("kept.png"), "an older image"));
    // Only a regular file is replaced; "-" is standard output.
    ASSERT_EQ(mkfifo(out.File("fifo.png").c_str(), 0600), 0);
    // A PATH without povray.
    TempDir emptyBin;
    // message is the start of the expected error, not all of it. withoutPovray has a default, so
    // only the row that needs it has to name it.
    struct Case {
        std::string title;
        std::vector<std::string> arguments;
        int exitStatus;
        std::string message;
        bool withoutPovray = false;
    };
    // Many rows aim at kept.png on purpose: after the loop its old content shows that none of them
    // touched it. Some messages stop early where the rest varies, as after the colon of "POV-Ray's
    // own error".
    const Case cases[] = {
        {"missing texture",
         {"render", "Marble", out.File("kept.png")},
         1,
         "kelvane: no texture named \"Marble\" in " + library},
        {"POV-Ray's own error",
         {"render", "Lost_Map", out.File("kept.png")},
         1,
         "kelvane: cannot render \"Lost_Map\": "},
        {"unwritable image",
         {"render", "Wood", out.File("plain-file/swatch.png")},
         1,
         "kelvane: cannot render \"Wood\": The image could not be written to " + out.File("plain-file/swatch.png")},
        {"unwritable include",
         {"export", out.File("plain-file/all.inc")},
         1,
         "kelvane: cannot write " + out.File("plain-file/all.inc") + ": Not a directory"},
        {"include to a FIFO",
         {"export", out.File("fifo.png")},
         1,
         "kelvane: cannot write " + out.File("fifo.png") + ": not a regular file (\"-\" writes to standard output)"},
        {"image to a FIFO",
         {"render", "Wood", out.File("fifo.png"), "--size", "8x8"},
         1,
         "kelvane: cannot render \"Wood\": The image could not be written to " + out.File("fifo.png") +
             ": not a regular file"},
        {"no povray", {"render", "Wood", out.File("kept.png")}, 1, "kelvane: cannot render \"Wood\": POV-Ray could not be started", true},
        {"missing scene",
         {"render", "Wood", out.File("kept.png"), "--scene", "Teapot"},
         1,
         "kelvane: no preview scene Teapot.pov in "},
        {"unknown format", {"render", "Wood", out.File("swatch.jpg")}, 2, "kelvane: render: " + out.File("swatch.jpg") + " does not end in .png, .tga or .ppm"},
        {"bad size", {"render", "Wood", out.File("kept.png"), "--size", "64"}, 2, "kelvane: render: --size takes WIDTHxHEIGHT"},
        {"zero size", {"render", "Wood", out.File("kept.png"), "--size", "0x10"}, 2, "kelvane: render: --size takes WIDTHxHEIGHT"},
        {"bad quality", {"render", "Wood", out.File("kept.png"), "--quality", "12"}, 2, "kelvane: render: --quality takes"},
        {"bad antialias", {"render", "Wood", out.File("kept.png"), "--antialias", "much"}, 2, "kelvane: render: --antialias takes"},
        {"missing output", {"render", "Wood"}, 2, "kelvane: wrong number of arguments; usage: kelvane [--library DIR] render NAME OUT.png"},
        {"missing library", {"--library", home.File("none"), "export", "-"}, 1, "kelvane: no texture library at " + home.File("none")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.title);
        // A runner for each row keeps the changed PATH of the "no povray" row from reaching the
        // rows after it.
        KelvaneRunner runner(home.Path());
        if (row.withoutPovray)
            runner.SetEnv("PATH", emptyBin.Path().c_str());
        std::vector<std::string> arguments = row.arguments;
        // A row that brings its own --library, such as "missing library", keeps it. The others get
        // the fixture's library put in front of the command.
        if (arguments[0] != "--library")
            arguments.insert(arguments.begin(), {"--library", library});
        const KelvaneRun run = runner.Run(arguments);
        EXPECT_EQ(run.exitStatus, row.exitStatus);
        EXPECT_EQ(run.out, "");
        // Position 0 means that the error begins with the message; text found further on, or not
        // at all, fails.
        EXPECT_EQ(run.err.find(row.message), 0u) << run.err;
        // Exactly one line end: the error is a single complete line, even where POV-Ray itself had
        // more to say.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // POV-Ray's message names the file it could not find.
    const KelvaneRun lost = kelvane.Run({"--library", library, "render", "Lost_Map", out.File("kept.png")});
    EXPECT_NE(lost.err.find("no-such-picture.png"), std::string::npos) << lost.err;

    EXPECT_EQ(ReadFile(out.File("kept.png")), "an older image");
    // The whole listing is compared, so a half-written swatch or a temporary file under any name
    // would show.
    EXPECT_EQ(Files(out.Path()), (std::vector<std::string>{"fifo.png", "kept.png", "plain-file"}));
    // Writing a temporary file and renaming it over the path would have turned the FIFO into a
    // regular file. Nothing reads from it here, so a plain blocking open for writing would have
    // hung the run.
    EXPECT_TRUE(std::filesystem::is_fifo(out.File("fifo.png")));
    EXPECT_EQ(Files(home.File("runtime")), std::vector<std::string>{});
}

// Stopped from outside (SIGTERM, or the SIGINT of Ctrl+C), a render ends
// its povray, removes its folder and ends by that signal; the image there
// stays as it was.
TEST_F(CommandsTest, AStoppedRenderEndsItsPovrayAndLeavesNothing)
{
    ASSERT_TRUE(WriteFile(out.File("kept.png"), "an older image"));
    // Both passes share one home, so the second also shows that a new render works after a stopped
    // one.
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(number));
        std::vector<pid_t> povray;
        // The large image at high quality keeps povray busy long enough to be caught running. The
        // callback gets the process id while the run is still going, and Run returns once it has
        // ended.
        const KelvaneRun run = kelvane.Run(
            {"--library", library, "render", "Wood", out.File("kept.png"), "--size", "2000x2000", "--quality", "11"},
            [&](pid_t pid) {
                // Looks every 10 ms, at most 2000 times, so for about 20 seconds. The signal is
                // sent even if no povray turned up; the run then still ends, and the assertion
                // below reports what went wrong.
                for (int look = 0; look < 2000 && povray.empty(); ++look) {
                    usleep(10000);
                    povray = testing_support::ProcessesIn(home.File("runtime"));
                }
                // The signal goes to this one process, not to a process group. povray therefore
                // has to be ended by kelvane and cannot die from the same signal.
                kill(pid, number);
            });
        ASSERT_FALSE(povray.empty()) << "povray never ran";
        // This is the shell's way to express death by a signal: 143 for SIGTERM (15) and 130 for
        // SIGINT (2).
        EXPECT_EQ(run.exitStatus, 128 + number) << run.err;
        EXPECT_EQ(run.err, "kelvane: render of \"Wood\" stopped; nothing written\n");
        for (pid_t pid : povray)
            EXPECT_TRUE(testing_support::Ended(pid)) << pid;
        EXPECT_EQ(Files(home.File("runtime")), std::vector<std::string>{});
        EXPECT_EQ(ReadFile(out.File("kept.png")), "an older image");
    }
}

// So does kelvane thumbnails, with what it finished in the cache.
TEST_F(CommandsTest, StoppedThumbnailsEndTheirPovrayAndLeaveNothing)
{
    std::vector<pid_t> povray;
    // The signal goes out as soon as the first povray is seen, before a swatch can be finished;
    // the expected count of 0 depends on that.
    const KelvaneRun run = kelvane.Run({"--library", library, "thumbnails", "--size", "256"}, [&](pid_t pid) {
        for (int look = 0; look < 2000 && povray.empty(); ++look) {
            usleep(10000);
            povray = testing_support::ProcessesIn(home.File("runtime"));
        }
        kill(pid, SIGTERM);
    });
    ASSERT_FALSE(povray.empty()) << "povray never ran";
    EXPECT_EQ(run.exitStatus, 128 + SIGTERM) << run.err;
    // The message is searched for instead of compared, so other lines may stand beside it.
    EXPECT_NE(run.err.find("kelvane: thumbnails stopped; 0 swatches rendered\n"), std::string::npos) << run.err;
    for (pid_t pid : povray)
        EXPECT_TRUE(testing_support::Ended(pid)) << pid;
    EXPECT_EQ(Files(home.File("runtime")), std::vector<std::string>{});
}

// Any command, as the window does, removes the work folders of killed runs
// (their process is gone), and no other.
TEST_F(CommandsTest, EveryCommandRemovesWhatKilledRunsLeft)
{
    // This yields a process id that was real and is now gone. The child leaves with _exit so that
    // it neither flushes copied output buffers nor runs the parent's exit handlers. waitpid is
    // needed because an unreaped child still counts as an existing process.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stale = home.File("runtime/kelvane-work-" + std::to_string(gone));
    // The test process itself owns this folder and is alive during the run, so the folder must
    // survive.
    const std::string living = home.File("runtime/kelvane-work-" + std::to_string(getpid()));
    // The job folder inside means that the stale folder is not empty and has to be removed with
    // its contents.
    for (const std::string &folder : {stale, living})
        std::filesystem::create_directories(folder + "/job-1-abcdef");
    // list renders nothing, so the clearing cannot depend on a command that needs a work folder.
    const KelvaneRun run = kelvane.Run({"--library", library, "list"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(living));
}

// One bad file stops the whole export, although the four other textures could be read. A shorter
// include would break scenes that use the textures left out.
TEST_F(CommandsTest, ExportWritesNothingWhenALibraryFileCannotBeRead)
{
    ASSERT_TRUE(WriteFile(out.File("all.inc"), "// the last good export\n"));
    ASSERT_TRUE(WriteFile(library + "/Broken.kvn", "not a texture"));
    const KelvaneRun run = kelvane.Run({"--library", library, "export", out.File("all.inc")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("Broken.kvn"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("kelvane: nothing exported\n"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(out.File("all.inc")), "// the last good export\n");
}

}  // namespace

namespace {

// Renaming a new file over the given path would replace the link and leave the shared file old.
// The test therefore checks both ends: the link is still a link, and its target has the new text.
TEST_F(CommandsTest, ExportReplacesTheFileALinkPointsToAndKeepsItsMode)
{
    // One include shared by two scene folders through a link.
    std::filesystem::create_directories(out.File("shared"));
    std::filesystem::create_directories(out.File("scene"));
    ASSERT_TRUE(WriteFile(out.File("shared/textures.inc"), "// old\n"));
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a target created
    // afresh without copying its mode would be noticed.
    std::filesystem::permissions(out.File("shared/textures.inc"), std::filesystem::perms(0640));
    // A relative link is resolved from the folder that holds it: from scene/, the target is
    // shared/textures.inc.
    std::filesystem::create_symlink("../shared/textures.inc", out.File("scene/textures.inc"));

    const KelvaneRun run = kelvane.Run({"--library", library, "export", out.File("scene/textures.inc")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(out.File("scene/textures.inc")));
    EXPECT_NE(ReadFile(out.File("shared/textures.inc")).find("#declare Wood ="), std::string::npos);
    EXPECT_EQ(std::filesystem::status(out.File("shared/textures.inc")).permissions(), std::filesystem::perms(0640));
    // Nothing temporary may stay beside the real file either.
    EXPECT_EQ(Files(out.File("shared")), std::vector<std::string>{"textures.inc"});
}

}  // namespace

// --group narrows list and export to one group ("" the top level); a name
// that cannot be a group is a wrong command line, a missing group a failure.
TEST_F(CommandsTest, ListAndExportTakeAGroup)
{
    {
        TextureLibrary store(library);
        auto *oak = new Texture("Oak");
        oak->group = "Woods";
        auto *ash = new Texture("Ash");
        ash->group = "Woods";
        std::vector<Texture *> textures{oak, ash};
        std::string error;
        // Only the two new textures are passed. The first row below expects six names, so the save
        // has to leave the four from SetUp in place.
        ASSERT_TRUE(store.Save(textures, nullptr, &error)) << error;
        for (Texture *texture : textures)
            delete texture;
    }
    struct Case {
        std::vector<std::string> arguments;
        int exit;
        std::string out;
    };
    // Without --group the names of all groups come in one sorted list. Stones could be a group but
    // does not exist, hence 1; "../lib" and "." cannot be group names, hence 2.
    const Case cases[] = {
        {{"list"}, 0, "Ash\nBrown\nLost_Map\nOak\nRed_Plastic\nWood\n"},
        {{"list", "--group", "Woods"}, 0, "Ash\nOak\n"},
        {{"list", "--group", ""}, 0, "Brown\nLost_Map\nRed_Plastic\nWood\n"},
        {{"list", "--group", "Stones"}, 1, ""},
        {{"list", "--group", "../lib"}, 2, ""},
        {{"export", "--group", ".", "-"}, 2, ""},
    };
    for (const Case &c : cases) {
        std::vector<std::string> arguments{"--library", library};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const KelvaneRun run = kelvane.Run(arguments);
        EXPECT_EQ(run.exitStatus, c.exit) << c.arguments.back() << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.arguments.back();
        // Failing rows print nothing on standard output, and their error has to mention the group.
        if (c.exit != 0) {
            EXPECT_NE(run.err.find("group"), std::string::npos) << run.err;
        }
    }
    const KelvaneRun woods = kelvane.Run({"--library", library, "export", "--group", "Woods", "-"});
    ASSERT_EQ(woods.exitStatus, 0) << woods.err;
    EXPECT_NE(woods.out.find("#declare Oak ="), std::string::npos);
    EXPECT_NE(woods.out.find("#declare Ash ="), std::string::npos);
    // Wood lies at the top level. The " =" in the search keeps a longer name such as Woods from
    // matching.
    EXPECT_EQ(woods.out.find("#declare Wood ="), std::string::npos);
}
