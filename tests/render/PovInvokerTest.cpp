// PovInvoker: its argument slots, the request POV-Ray 3.7 is run with, and
// real runs of those requests with the installed povray on the shipped
// scenes.

#include "render/PovInvoker.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/Handler.h"
#include "render/RenderConsole.h"
#include "render/RenderJob.h"
#include "render/WorkFolder.h"
#include "support/MessageRecorder.h"
#include "settings/Scoped.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"

namespace fs = std::filesystem;
using testing_support::BinaryDir;
using testing_support::MessageRecorder;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WaitFor;
using testing_support::WriteFile;

namespace {

// Directory order is unspecified; a sorted set makes two listings comparable with ==. A directory
// that doesn't exist throws, which fails the test.
std::set<std::string> Listing(const std::string &directory)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// A complete texture block, so that it can follow the "#declare KVN_TEXTURE =" line as it stands.
const char *const kMarble =
    "texture {\n"
    "\tpigment {\n"
    "\t\tmarble\n"
    "\t\tcolor_map {\n"
    "\t\t\t[0.000 color rgb <0.900, 0.880, 0.820>]\n"
    "\t\t\t[0.800 color rgb <0.400, 0.250, 0.200>]\n"
    "\t\t\t[1.000 color rgb <0.150, 0.100, 0.100>]\n"
    "\t\t}\n"
    "\t\tturbulence 0.800\n"
    "\t}\n"
    "\tfinish {\n"
    "\t\tphong 0.800\n"
    "\t\treflection 0.150\n"
    "\t}\n"
    "}\n";

// The include file as the main window writes it.
std::string Include(int wall, int floor, int sky, long width, long height, const std::string &texture)
{
    // Holds only the fixed lines and five numbers. The texture is appended as a string afterwards,
    // so its length is not limited by this buffer.
    char header[512];
    snprintf(header, sizeof header,
             "global_settings { assumed_gamma 1.0 }\n#declare WALL   = %d;\n#declare FLOOR  = %d;\n#declare SKY    = %d;\n"
             "#declare IMG_WIDTH  = %ld;\n#declare IMG_HEIGHT = %ld;\n"
             "background { color rgb <1,1,1> }\n\n",
             wall, floor, sky, width, height);
    return header + std::string("#declare KVN_TEXTURE = \n") + texture;
}

}  // namespace

TEST(PovInvokerSlots, NewInvokerHasTheDefaultSlots)
{
    PovInvoker invoker;
    const std::vector<std::pair<int, std::string>> filled = {
        {0, "povray"}, {2, "+W16"}, {3, "+H16"}, {4, "+Q9"}, {5, "+A0.300000"}, {6, "-P"}, {7, "-D"},
        {8, "+B64"}, {9, "+GFpovrayfatal.txt"}, {11, "+FN"}};
    std::set<int> filledSlots;
    for (const auto &[slot, text] : filled) {
        filledSlots.insert(slot);
        // Must stop the test on null: the comparison below would otherwise build its answer from a
        // null C string.
        ASSERT_NE(invoker.Argument(slot), nullptr) << "slot " << slot;
        EXPECT_EQ(invoker.Argument(slot), text) << "slot " << slot;
    }
    // Runs from one below the first slot to one past the last, so it also checks that an index
    // outside the table gives null. Slots 1, 10 and 12 are among the empty ones, since no scene or
    // output has been named.
    for (int slot = -1; slot <= PovInvoker::kArgumentSlots; ++slot) {
        if (!filledSlots.count(slot)) {
            EXPECT_EQ(invoker.Argument(slot), nullptr) << "slot " << slot;
        }
    }

    EXPECT_EQ(invoker.Filename(), nullptr);
    EXPECT_EQ(invoker.Width(), 16);
    EXPECT_EQ(invoker.Height(), 16);
    EXPECT_FLOAT_EQ(invoker.AntiAlias(), 0.3f);
    // An unset scene is null from Filename() but an empty string in the request.
    EXPECT_EQ(invoker.Request().sceneFile, "");
}

TEST(PovInvokerSlots, SettersRebuildTheirSlotOrIgnoreOutOfRangeValues)
{
    // One setter call and the slot it should show up in. The name appears only in failure
    // messages.
    struct Case {
        const char *name;
        std::function<void(PovInvoker &)> set;
        int slot;
        const char *text;
    };
    // The values sit on and just past the limits. Quality takes 0 to 11 and anti-aliasing 0 to 11,
    // while 12, 11.5 and negative values leave the default text. Zero is a case of its own: it
    // turns anti-aliasing or the buffer off ("-A", "-B"), but for width and height it is ignored.
    // An output format that isn't known gives PNG.
    const std::vector<Case> cases = {
        {"width 0", [](PovInvoker &p) { p.SetWidth(0); }, 2, "+W16"},
        {"width -5", [](PovInvoker &p) { p.SetWidth(-5); }, 2, "+W16"},
        {"width 320", [](PovInvoker &p) { p.SetWidth(320); }, 2, "+W320"},
        {"height 0", [](PovInvoker &p) { p.SetHeight(0); }, 3, "+H16"},
        {"height 240", [](PovInvoker &p) { p.SetHeight(240); }, 3, "+H240"},
        {"quality 12", [](PovInvoker &p) { p.SetQuality(12); }, 4, "+Q9"},
        {"quality -1", [](PovInvoker &p) { p.SetQuality(-1); }, 4, "+Q9"},
        {"quality 0", [](PovInvoker &p) { p.SetQuality(0); }, 4, "+Q0"},
        {"quality 11", [](PovInvoker &p) { p.SetQuality(11); }, 4, "+Q11"},
        {"antialias 0", [](PovInvoker &p) { p.SetAntiAlias(0.0f); }, 5, "-A"},
        {"antialias 11.5", [](PovInvoker &p) { p.SetAntiAlias(11.5f); }, 5, "+A0.300000"},
        {"antialias -0.1", [](PovInvoker &p) { p.SetAntiAlias(-0.1f); }, 5, "+A0.300000"},
        {"antialias 11", [](PovInvoker &p) { p.SetAntiAlias(11.0f); }, 5, "+A11.000000"},
        {"pause", [](PovInvoker &p) { p.SetPause(true); }, 6, "+P"},
        {"display", [](PovInvoker &p) { p.SetDisplay(true); }, 7, "+D"},
        {"buffer 0", [](PovInvoker &p) { p.SetBuffer(0); }, 8, "-B"},
        {"buffer -1", [](PovInvoker &p) { p.SetBuffer(-1); }, 8, "+B64"},
        {"buffer 128", [](PovInvoker &p) { p.SetBuffer(128); }, 8, "+B128"},
        {"format 1", [](PovInvoker &p) { p.SetOutputFormat(1); }, 11, "+FC"},
        {"format 2", [](PovInvoker &p) { p.SetOutputFormat(2); }, 11, "+FT"},
        {"format 3", [](PovInvoker &p) { p.SetOutputFormat(3); }, 11, "+FP"},
        {"format 7", [](PovInvoker &p) { p.SetOutputFormat(7); }, 11, "+FN"},
        {"format -1", [](PovInvoker &p) { p.SetOutputFormat(-1); }, 11, "+FN"},
        {"program", [](PovInvoker &p) { p.SetPovRayPath("/opt/pov/bin/povray"); }, 0, "/opt/pov/bin/povray"},
        {"null program", [](PovInvoker &p) { p.SetPovRayPath(nullptr); }, 0, "povray"},
        {"output", [](PovInvoker &p) { p.SetOutputFilename("/home/u/out.png"); }, 12, "+O/home/u/out.png"},
        {"library", [](PovInvoker &p) { p.SetLibraryPath("/usr/lib"); }, 10, "+L/usr/lib"},
        {"alpha", [](PovInvoker &p) { p.SetAlpha(true); }, 13, "+UA"},
        {"no jitter", [](PovInvoker &p) { p.SetJitter(false); }, 14, "-J"},
    };
    for (const Case &c : cases) {
        // A new invoker for each case, so a rejected value is seen against the defaults and not
        // against what an earlier case set.
        PovInvoker invoker;
        c.set(invoker);
        ASSERT_NE(invoker.Argument(c.slot), nullptr) << c.name;
        EXPECT_STREQ(invoker.Argument(c.slot), c.text) << c.name;
    }

    // The getters must agree with the slots: a rejected value may not be kept in the number while
    // the slot text still shows the old one.
    PovInvoker invoker;
    invoker.SetWidth(-5);
    invoker.SetQuality(12);
    invoker.SetAntiAlias(11.5f);
    EXPECT_EQ(invoker.Width(), 16);
    EXPECT_EQ(invoker.Quality(), 9);
    EXPECT_FLOAT_EQ(invoker.AntiAlias(), 0.3f);
}

TEST(PovInvokerSlots, SceneFileBringsInputAndLibrarySlots)
{
    PovInvoker invoker;
    // Null on an invoker that has no scene is accepted and leaves it without one.
    invoker.SetFilename(nullptr);
    EXPECT_EQ(invoker.Filename(), nullptr);

    invoker.SetFilename("/opt/kelvane/preview-scenes/Cube.pov");
    EXPECT_STREQ(invoker.Filename(), "/opt/kelvane/preview-scenes/Cube.pov");
    EXPECT_STREQ(invoker.Argument(1), "+I/opt/kelvane/preview-scenes/Cube.pov");
    // The library slot is derived from the scene path by cutting the last component, so setting
    // the scene fills slots 1 and 10 together.
    EXPECT_STREQ(invoker.Argument(10), "+L/opt/kelvane/preview-scenes");
    // Without an output file the slots end with the format.
    EXPECT_EQ(invoker.Argument(12), nullptr);
    EXPECT_STREQ(invoker.Argument(11), "+FN");

    invoker.SetFilename("Cube.pov");
    // A name without a slash has no directory part, and the library becomes the current directory.
    EXPECT_STREQ(invoker.Argument(10), "+L.");
}

TEST(PovInvokerSlots, RequestIsWhatPovRay37Takes)
{
    PovInvoker invoker;
    invoker.SetFilename("/tmp/my scenes/Cube.pov");
    invoker.SetOutputFilename("/home/u/preview.png");
    // Both are turned on here and must still come out as "-P" and "-D" in the first block, because
    // no display is available there.
    invoker.SetDisplay(true);
    invoker.SetPause(true);
    {
        // Holds for the enclosing block only, so the two blocks see different environments through
        // the same invoker. Request() looks at the environment on each call.
        ScopedEnv noDisplay("DISPLAY", nullptr);
        const RenderRequest request = invoker.Request();
        EXPECT_EQ(request.povray, "povray");
        EXPECT_EQ(request.sceneFile, "/tmp/my scenes/Cube.pov");
        EXPECT_EQ(request.output, "/home/u/preview.png");
        // No buffer size, no fatal file, library or paths: the job names
        // its own, relative to its folder.
        const std::vector<std::string> options = {"+W16", "+H16", "+Q9", "+A0.300000", "-P", "-D", "+FN", "+WT4"};
        EXPECT_EQ(request.options, options);
    }
    {
        ScopedEnv display("DISPLAY", ":0");
        std::vector<std::string> options = invoker.Request().options;
        // Guards the fixed indexes 4 and 5 below. They follow from the order in the list above:
        // four options for size, quality and anti-aliasing come before pause and display.
        ASSERT_GE(options.size(), 6u);
        EXPECT_EQ(options[4], "+P");
        EXPECT_EQ(options[5], "+D");
        // With a display present, the pause option follows its setter again.
        invoker.SetPause(false);
        EXPECT_EQ(invoker.Request().options[4], "-P");
    }
    // Both TGA kinds, compressed and plain, share one extension. The last entry goes back to
    // format 0, so PNG is also checked after other formats and not just as the default.
    const std::vector<std::pair<long, std::string>> images = {{1, ".tga"}, {2, ".tga"}, {3, ".ppm"}, {0, ".png"}};
    for (const auto &[format, extension] : images) {
        invoker.SetOutputFormat(format);
        EXPECT_EQ(invoker.Request().imageExtension, extension) << format;
    }
}

// Console outputs as POV-Ray 3.7 writes them; its streams come from several
// threads, so a section header may land among the error lines.
TEST(PovInvokerFiles, ConsoleErrorReportIsTheConsoleFromItsFirstErrorLine)
{
    // Ordinary output that comes before any error. It must be cut off when an error line follows,
    // and kept when there is none.
    const std::string banner = "Persistence of Vision(tm) Ray Tracer Version 3.7\n  Output file..........o.png\n";
    const std::string header = "==== [Parsing...] ==========================================================\n";
    const std::string missing = "File 'k.inc' line 11: Possible Parse Error: Cannot find file 'missing.png'.\n";
    const std::string closing = "Fatal error in parser: Cannot open file.\nRender failed\n";
    struct Case {
        const char *name;
        std::string console;
        std::string report;
    };
    // Section headers and progress lines are dropped wherever they fall after the first error,
    // while a wrapped error line keeps its second half although that half has no "File" at its
    // start. Without any error line the whole console is the report, so a failure is never left
    // without text.
    const Case cases[] = {
        {"in order", banner + header + missing + closing, missing + closing},
        {"header among the errors", banner + missing + header + closing, missing + closing},
        {"wrapped first line",
         banner + header + "File 'k.inc' line 11: Possible Parse\n Error: Cannot find file 'missing.png'.\n" + closing,
         "File 'k.inc' line 11: Possible Parse\n Error: Cannot find file 'missing.png'.\n" + closing},
        {"progress among the errors", banner + missing + "Rendered 10 of 100 pixels (10%)\n" + closing,
         missing + closing},
        {"no error line", banner + "Render failed\n", banner + "Render failed\n"},
        {"empty", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RenderConsole::ErrorReport(c.console), c.report) << c.name;
}

// Real runs of the invoker's requests: a copy of the shipped scenes in a
// folder whose name would need quoting on POV-Ray's command line, and a
// separate output folder.
class PovInvokerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The blank, the semicolon and the hash are all legal in a folder name.
        scenes = root.Path() + "/scenes with blank;#";
        output = root.Path() + "/out";
        fs::create_directories(scenes);
        fs::create_directories(output);
        // The include file and the preview are left out because they are products of running the
        // program: the request brings its own include file, and a stale one could hide that it was
        // not delivered. copy_file throws on a subdirectory, so the source folder has to stay
        // flat.
        for (const auto &entry : fs::directory_iterator(BinaryDir() + "/preview-scenes"))
            if (entry.path().filename() != "krtex.inc" && entry.path().filename() != "preview.png")
                fs::copy_file(entry.path(), scenes + "/" + entry.path().filename().string());
        invoker.SetAntiAlias(0.3f);
        invoker.SetQuality(9);
    }

    // Runs the invoker's request and waits for its end.
    kit::Message Run(long width = 120, long height = 90)
    {
        // A copy, so the input added below doesn't stay in the invoker.
        RenderRequest request = invoker.Request();
        // The include file travels inside the request as text; nothing is written to the scene
        // folder. Width and height only fill its header. The image size comes from the invoker, so
        // a caller with another size must set both.
        request.inputs = {{"krtex.inc", Include(1, 1, 1, width, height, kMarble)}};
        // Tests call Run() several times with the same recorder. An end message left from the last
        // run would satisfy the wait at once.
        target.received.clear();
        RenderJob job(1, request, &target);
        job.Start();
        // The wait must come before the function returns, since the job is a local object.
        EXPECT_TRUE(WaitFor([&] { return target.Count(MSG_RENDER_JOB_DONE) > 0; })) << "no end";
        // Lets a second end message arrive, if there is one, so that the count below can catch it.
        kit::DrainMessages();
        EXPECT_EQ(target.Count(MSG_RENDER_JOB_DONE), 1);
        // An empty message stands in when nothing arrived, so the caller's own checks fail instead
        // of reading past an empty list.
        return target.received.empty() ? kit::Message() : target.received.back();
    }

    static int32_t Status(const kit::Message &end)
    {
        // A start value, replaced by the status found in the message.
        int32_t status = -99;
        end.FindInt32("status", &status);
        return status;
    }
    static std::string Error(const kit::Message &end)
    {
        std::string error;
        end.FindString("error", &error);
        return error;
    }

    // GoogleTest builds a new fixture for each test, so every test has its own folder and an
    // invoker with default slots. Members are destroyed in reverse order, which keeps the folder
    // until the invoker and the recorder are gone.
    TempDir root;
    std::string scenes, output;
    MessageRecorder target;
    PovInvoker invoker;
};

TEST_F(PovInvokerRun, EveryShippedSceneRendersAPngOfTheAskedSize)
{
    // Taken before the first run and compared after each one: a render may not leave any file
    // beside the scenes.
    const std::set<std::string> shipped = Listing(scenes);
    for (const char *scene : {"Cube.pov", "Sphere.pov", "Torus.pov", "Orthographic.pov"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(shipped.count(scene));
        // The full scene name stays in the image name, as in "Cube.pov.png".
        const std::string image = output + "/" + scene + ".png";
        invoker.SetFilename((scenes + "/" + scene).c_str());
        invoker.SetWidth(120);
        invoker.SetHeight(90);
        invoker.SetOutputFilename(image.c_str());

        // The capture works on the file descriptor, so it also catches what a child process prints
        // and not only this program's own output.
        testing::internal::CaptureStdout();
        const kit::Message end = Run();
        // Ends the capture before the first assertion that can leave the test.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_EQ(Status(end), RenderJob::kRendered) << Error(end);
        QImage rendered(QString::fromStdString(image), "PNG");
        EXPECT_EQ(rendered.width(), 120);
        EXPECT_EQ(rendered.height(), 90);
        // Nothing but the image may be in the folder: no partial file, log or fatal error file.
        EXPECT_EQ(Listing(output), std::set<std::string>{std::string(scene) + ".png"});
        EXPECT_EQ(Listing(scenes), shipped);
        // The next scene's listing expects its own image alone.
        fs::remove(image);
    }
}

// 3.7 names a missing image only on its console; the error names it.
TEST_F(PovInvokerRun, AMissingImageIsNamedInTheErrorMessage)
{
    // A scene of its own, which doesn't use the include file. The image path holds a blank and
    // names a file that is never created.
    ASSERT_TRUE(WriteFile(scenes + "/Mapped.pov",
                          "#version 3.7;\ncamera { location -3*z look_at 0 }\n"
                          "sphere { 0, 1 pigment { image_map { png \"" + root.File("missing map.png") + "\" } } }\n"));
    invoker.SetFilename((scenes + "/Mapped.pov").c_str());
    invoker.SetOutputFilename((output + "/preview.png").c_str());
    const kit::Message end = Run();
    EXPECT_EQ(Status(end), RenderJob::kFailed);
    EXPECT_NE(Error(end).find("missing map.png"), std::string::npos) << Error(end);
    // A failed run must not leave an empty or half-written image behind.
    EXPECT_TRUE(Listing(output).empty());
}

TEST_F(PovInvokerRun, APovRayThatCannotRunIsNamedWithTheReason)
{
    const std::string notExecutable = root.File("povray-copy");
    ASSERT_TRUE(WriteFile(notExecutable, "#!/bin/sh\n"));
    // Without any execute bit the system refuses to run the file, even for root, so the result
    // doesn't depend on who runs the tests.
    chmod(notExecutable.c_str(), 0644);

    invoker.SetFilename((scenes + "/Sphere.pov").c_str());
    invoker.SetOutputFilename((output + "/preview.png").c_str());
    struct Case {
        std::string program;
        const char *reason;
    };
    // Three ways to fail: an absolute path that doesn't exist, a bare name that is searched for in
    // PATH, and a file that exists but may not be executed.
    const std::vector<Case> cases = {
        {"/nonexistent/bin/povray", "No such file or directory"},
        {"kelvane-test-no-such-povray", "No such file or directory"},  // PATH lookup
        {notExecutable, "Permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        invoker.SetPovRayPath(c.program.c_str());
        // The failure arrives as an ordinary end message, so a caller needs no second path for a
        // program that didn't start.
        const kit::Message end = Run();
        EXPECT_EQ(Status(end), RenderJob::kFailed);
        // The program is named as it was set, not as a resolved path: the second case reads
        // "POV-Ray could not be started (kelvane-test-no-such-povray): No such file or directory".
        EXPECT_EQ(Error(end), "POV-Ray could not be started (" + c.program + "): " + c.reason);
        EXPECT_TRUE(Listing(output).empty());
    }
}

// POV-Ray 3.7 reparses its joined arguments; scene names like these would
// add options of their own if they reached its command line.
TEST_F(PovInvokerRun, SceneNamesNeverReachTheCommandLine)
{
    // The first name closes a quoted string and continues with an output option; the second starts
    // that option on a new line.
    for (const std::string name : {"x\" +Oinjected.png \".pov", "x\n+Oinjected.png.pov"}) {
        SCOPED_TRACE(name);
        const std::string scene = root.Path() + "/" + name;
        ASSERT_TRUE(WriteFile(scene, ReadFile(scenes + "/Sphere.pov")));
        // The scene now lies outside the copied scene folder, so the include file it uses has to
        // be put beside it.
        ASSERT_TRUE(WriteFile(root.Path() + "/preview-stage.inc", ReadFile(scenes + "/preview-stage.inc")));
        invoker.SetFilename(scene.c_str());
        invoker.SetOutputFilename((output + "/preview.png").c_str());
        const kit::Message end = Run();
        EXPECT_EQ(Status(end), RenderJob::kRendered) << Error(end);
        // An output option read from the name would have changed where the image goes. The
        // expected file, alone in its folder, shows that the name was taken as a name.
        EXPECT_EQ(Listing(output), std::set<std::string>{"preview.png"});
        // Otherwise the image of the first name could pass for that of the second.
        fs::remove(output + "/preview.png");
    }
}

TEST_F(PovInvokerRun, OutputFormatsWriteTheirFileAtTheExactPath)
{
    invoker.SetFilename((scenes + "/Orthographic.pov").c_str());
    invoker.SetWidth(40);
    invoker.SetHeight(30);
    struct Case {
        long format;
        const char *kind;
    };
    // The kind is only a label for failure messages; the checks below go by the format number.
    for (const Case &c : {Case{0, "PNG"}, Case{1, "TGA RLE"}, Case{2, "TGA"}, Case{3, "PPM"}}) {
        SCOPED_TRACE(c.kind);
        // No extension: the file must land exactly here all the same.
        const std::string image = output + "/image";
        invoker.SetOutputFormat(c.format);
        invoker.SetOutputFilename(image.c_str());
        const kit::Message end = Run(40, 30);
        ASSERT_EQ(Status(end), RenderJob::kRendered) << Error(end);
        EXPECT_EQ(Listing(output), std::set<std::string>{"image"});
        const std::string bytes = ReadFile(image);
        // A TGA header is 18 bytes long, so this covers each fixed index read below.
        ASSERT_GT(bytes.size(), 18u);
        // Goes through unsigned char, because a plain char may be signed and a byte from 128 up
        // would turn into a huge unsigned number.
        const auto byte = [&](size_t i) { return unsigned(static_cast<unsigned char>(bytes[i])); };
        switch (c.format) {
        case 0: {
            EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
            QImage png(QString::fromStdString(image), "PNG");
            EXPECT_EQ(png.size(), QSize(40, 30));
            break;
        }
        case 1:
        case 2:
            EXPECT_EQ(byte(2), c.format == 1 ? 10u : 2u);  // run-length or plain true colour
            // TGA stores sizes with the low byte first, and the shift binds tighter than the or:
            // 40 | 0 << 8 is 40.
            EXPECT_EQ(byte(12) | byte(13) << 8, 40u);
            EXPECT_EQ(byte(14) | byte(15) << 8, 30u);
            break;
        case 3:
            EXPECT_EQ(bytes.substr(0, 3), "P6\n");
            // Searched for and not expected at a fixed place, since a PPM header may hold comment
            // lines after the "P6". The 255 is the largest sample value, which means one byte per
            // channel.
            EXPECT_NE(bytes.find("\n40 30\n255\n"), std::string::npos);
            break;
        }
        fs::remove(image);
    }
}

TEST_F(PovInvokerRun, ImageIsCopiedAcrossFileSystemsAndReplacesTheOldOne)
{
    struct stat shm, temp;
    // Different device numbers mean different file systems. A rename cannot cross them, so only
    // then does the image have to be copied; on a machine where both are the same the test has
    // nothing to show.
    if (stat("/dev/shm", &shm) != 0 || stat(output.c_str(), &temp) != 0 || shm.st_dev == temp.st_dev)
        GTEST_SKIP() << "no second file system to render across";
    TempDir ignored;  // keeps the runtime folder's name unique
    // Only the last component of the temporary folder's path is borrowed; the folder itself stays
    // empty.
    const std::string runtime = "/dev/shm/" + fs::path(ignored.Path()).filename().string();
    fs::create_directories(runtime);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str());
    // The work folder is made anew under the runtime folder.
    WorkFolder::Remove();
    invoker.SetFilename((scenes + "/Sphere.pov").c_str());
    invoker.SetWidth(48);
    invoker.SetHeight(32);
    const std::string image = output + "/preview.png";
    // Not a PNG at all, so a readable image of the right size below proves that the old content
    // was replaced.
    ASSERT_TRUE(WriteFile(image, "the previous preview"));
    invoker.SetOutputFilename(image.c_str());
    const kit::Message end = Run(48, 32);
    ASSERT_EQ(Status(end), RenderJob::kRendered) << Error(end);
    EXPECT_EQ(QImage(QString::fromStdString(image), "PNG").size(), QSize(48, 32));
    EXPECT_EQ(Listing(output), std::set<std::string>{"preview.png"});
    struct stat info;
    ASSERT_EQ(stat(image.c_str(), &info), 0);
    // 0044 is read permission for group and others. A private temporary file has mode 0600, and
    // 0600 & 0044 is 0; with 0644 the result is 0044.
    EXPECT_NE(info.st_mode & 0044, 0u) << "copied image kept the temporary file's private mode";
    // Confirms that the work folder really was on the other file system; otherwise the checks
    // above would pass without a copy across.
    EXPECT_EQ(WorkFolder::Path().rfind(runtime, 0), 0u);
    // Done while the variable still points to this folder, so later tests don't go on with a work
    // folder that the next line deletes.
    WorkFolder::Remove();
    fs::remove_all(runtime);
}

TEST_F(PovInvokerRun, ImageThatCannotBePlacedIsAFailure)
{
    invoker.SetFilename((scenes + "/Sphere.pov").c_str());
    // The folder is missing but the scene is good, so the render itself can finish and the failure
    // comes from putting the image in place.
    const std::string image = root.Path() + "/no such directory/preview.png";
    invoker.SetOutputFilename(image.c_str());
    const kit::Message end = Run();
    EXPECT_EQ(Status(end), RenderJob::kFailed);
    // The message names the target path and the system's reason, not a POV-Ray error.
    EXPECT_EQ(Error(end), "The image could not be written to " + image + ": No such file or directory");
}

TEST(PovInvokerSlots, SmallImagesTakeFourThreads)
{
    // The longer side alone doesn't decide: 320 by 80 gets the option although 320 is more than
    // 256. It has 25600 pixels, as many as 160 by 160, while 256 by 256 has 65536. An empty string
    // means no thread option, which is also the answer for a size of zero.
    const struct {
        long width, height;
        const char *threads;
    } sizes[] = {{96, 96, "+WT4"}, {160, 160, "+WT4"}, {320, 80, "+WT4"}, {256, 256, ""}, {512, 512, ""}, {0, 0, ""}};
    for (const auto &size : sizes)
        EXPECT_EQ(PovInvoker::ThreadOption(size.width, size.height), size.threads) << size.width << "x" << size.height;
}
