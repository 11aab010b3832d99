// PovInvoker: its argument slots, the command line POV-Ray 3.7 gets, and
// real runs of the installed povray on the shipped scenes.

#include "render/PovInvoker.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/Handler.h"
#include "prefs/Scoped.h"
#include "support/CapturedErrors.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using testing_support::BinaryDir;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Records what reaches it, on the GUI thread like a window would.
class Recorder : public kit::Handler {
public:
    void MessageReceived(kit::Message *message) override { received.push_back(message->what); }
    std::vector<uint32_t> received;
};

bool WaitFor(const std::function<bool()> &done, int milliseconds = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

std::set<std::string> Listing(const std::string &directory)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string &path) : old_(fs::current_path()) { fs::current_path(path); }
    ~ScopedCurrentDirectory() { fs::current_path(old_); }

private:
    fs::path old_;
};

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
    char header[512];
    snprintf(header, sizeof header,
             "#declare WALL   = %d;\n#declare FLOOR  = %d;\n#declare SKY    = %d;\n"
             "#declare IMG_WIDTH  = %ld;\n#declare IMG_HEIGHT = %ld;\n"
             "background { color rgb <1,1,1> }\n\n",
             wall, floor, sky, width, height);
    return header + std::string("#declare KVN_TEXTURE = \n") + texture;
}

}  // namespace

TEST(PovInvokerSlots, NewInvokerHasTheDefaultSlotsAndCannotStart)
{
    PovInvoker invoker;
    const std::vector<std::pair<int, std::string>> filled = {
        {0, "povray"}, {2, "+W16"}, {3, "+H16"}, {4, "+Q9"}, {5, "+A0.300000"}, {6, "-P"}, {7, "-D"},
        {8, "+B64"}, {9, "+GF" + invoker.WorkDirectory() + "/povrayfatal.txt"}, {11, "+FN"}};
    std::set<int> filledSlots;
    for (const auto &[slot, text] : filled) {
        filledSlots.insert(slot);
        ASSERT_NE(invoker.Argument(slot), nullptr) << "slot " << slot;
        EXPECT_EQ(invoker.Argument(slot), text) << "slot " << slot;
    }
    for (int slot = -1; slot <= PovInvoker::kArgumentSlots; ++slot) {
        if (!filledSlots.count(slot)) {
            EXPECT_EQ(invoker.Argument(slot), nullptr) << "slot " << slot;
        }
    }

    EXPECT_EQ(invoker.Filename(), nullptr);
    EXPECT_EQ(invoker.Width(), 16);
    EXPECT_EQ(invoker.Height(), 16);
    EXPECT_FLOAT_EQ(invoker.AntiAlias(), 0.3f);

    Recorder target;
    invoker.SetTarget(&target);
    EXPECT_EQ(invoker.Start(), -1);
    EXPECT_FALSE(invoker.IsRunning());
    kit::DrainMessages();
    EXPECT_TRUE(target.received.empty());
}

TEST(PovInvokerSlots, SettersRebuildTheirSlotOrIgnoreOutOfRangeValues)
{
    struct Case {
        const char *name;
        std::function<void(PovInvoker &)> set;
        int slot;
        const char *text;
    };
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
        {"fatal file", [](PovInvoker &p) { p.SetFatalStreamFile("/x/fatal.txt"); }, 9, "+GF/x/fatal.txt"},
    };
    for (const Case &c : cases) {
        PovInvoker invoker;
        c.set(invoker);
        ASSERT_NE(invoker.Argument(c.slot), nullptr) << c.name;
        EXPECT_STREQ(invoker.Argument(c.slot), c.text) << c.name;
    }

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
    invoker.SetFilename(nullptr);
    EXPECT_EQ(invoker.Filename(), nullptr);

    invoker.SetFilename("/opt/kelvane/preview-scenes/Cube.pov");
    EXPECT_STREQ(invoker.Filename(), "/opt/kelvane/preview-scenes/Cube.pov");
    EXPECT_STREQ(invoker.Argument(1), "+I/opt/kelvane/preview-scenes/Cube.pov");
    EXPECT_STREQ(invoker.Argument(10), "+L/opt/kelvane/preview-scenes");
    // Without an output file the slots end with the format.
    EXPECT_EQ(invoker.Argument(12), nullptr);
    EXPECT_STREQ(invoker.Argument(11), "+FN");

    invoker.SetFilename("Cube.pov");
    EXPECT_STREQ(invoker.Argument(10), "+L.");
}

TEST(PovInvokerSlots, LaunchArgumentsAreWhatPovRay37Takes)
{
    PovInvoker invoker;
    invoker.SetFilename("/tmp/my scenes/Cube.pov");
    invoker.SetOutputFilename("/home/u/preview.png");
    invoker.SetDisplay(true);
    invoker.SetPause(true);
    const std::string work = invoker.WorkDirectory();
    {
        ScopedEnv noDisplay("DISPLAY", nullptr);
        const std::vector<std::string> expected = {
            "povray", "+I\"/tmp/my scenes/Cube.pov\"", "+W16", "+H16", "+Q9", "+A0.300000", "-P", "-D",
            "+GFpovrayfatal.txt", "+L\"/tmp/my scenes\"", "+FN", "+O\"" + work + "/render.png\""};
        EXPECT_EQ(invoker.LaunchArguments(), expected);
    }
    {
        ScopedEnv display("DISPLAY", ":0");
        std::vector<std::string> arguments = invoker.LaunchArguments();
        ASSERT_GE(arguments.size(), 8u);
        EXPECT_EQ(arguments[6], "+P");
        EXPECT_EQ(arguments[7], "+D");
        invoker.SetPause(false);
        EXPECT_EQ(invoker.LaunchArguments()[6], "-P");
    }
    const std::vector<std::pair<long, std::string>> images = {
        {1, "/render.tga"}, {2, "/render.tga"}, {3, "/render.ppm"}, {0, "/render.png"}};
    for (const auto &[format, image] : images) {
        invoker.SetOutputFormat(format);
        EXPECT_EQ(invoker.LaunchArguments().back(), "+O\"" + work + image + "\"") << format;
    }
}

TEST(PovInvokerFiles, WorkDirectoryIsPrivateAndGoesWithTheInvoker)
{
    TempDir runtime;
    std::string work;
    {
        ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().c_str());
        PovInvoker invoker;
        work = invoker.WorkDirectory();
        ASSERT_FALSE(work.empty());
        EXPECT_EQ(work.rfind(runtime.Path() + "/", 0), 0u) << work;
        struct stat info;
        ASSERT_EQ(stat(work.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, getuid());

        PovInvoker other;
        EXPECT_NE(other.WorkDirectory(), work);
    }
    EXPECT_FALSE(fs::exists(work));
}

TEST(PovInvokerFiles, LastErrorMessageIsTheFatalFileCappedAt2047)
{
    TempDir dir;
    PovInvoker invoker;
    EXPECT_STREQ(invoker.GetLastErrorMsg(), "");  // no run yet, no file

    invoker.SetFatalStreamFile(dir.File("missing.txt").c_str());
    EXPECT_STREQ(invoker.GetLastErrorMsg(), "");

    ASSERT_TRUE(WriteFile(dir.File("short.txt"), "Parse Error: x\n"));
    invoker.SetFatalStreamFile(dir.File("short.txt").c_str());
    EXPECT_STREQ(invoker.GetLastErrorMsg(), "Parse Error: x\n");

    ASSERT_TRUE(WriteFile(dir.File("long.txt"), std::string(3000, 'e')));
    invoker.SetFatalStreamFile(dir.File("long.txt").c_str());
    EXPECT_EQ(std::string(invoker.GetLastErrorMsg()), std::string(2047, 'e'));
    EXPECT_EQ(ReadFile(dir.File("long.txt")).size(), 3000u);  // read, not consumed
}

// Console outputs as POV-Ray 3.7 writes them; its streams come from several
// threads, so a section header may land among the error lines.
TEST(PovInvokerFiles, ConsoleErrorReportIsTheConsoleFromItsFirstErrorLine)
{
    const std::string banner = "Persistence of Vision(tm) Ray Tracer Version 3.7\n  Output file..........o.png\n";
    const std::string header = "==== [Parsing...] ==========================================================\n";
    const std::string missing = "File 'k.inc' line 11: Possible Parse Error: Cannot find file 'missing.png'.\n";
    const std::string closing = "Fatal error in parser: Cannot open file.\nRender failed\n";
    struct Case {
        const char *name;
        std::string console;
        std::string report;
    };
    const Case cases[] = {
        {"in order", banner + header + missing + closing, missing + closing},
        {"header among the errors", banner + missing + header + closing, missing + closing},
        {"wrapped first line",
         banner + header + "File 'k.inc' line 11: Possible Parse\n Error: Cannot find file 'missing.png'.\n" + closing,
         "File 'k.inc' line 11: Possible Parse\n Error: Cannot find file 'missing.png'.\n" + closing},
        {"no error line", banner + "Render failed\n", banner + "Render failed\n"},
        {"empty", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PovInvoker::ConsoleErrorReport(c.console), c.report) << c.name;
}

// Real runs: a copy of the shipped scenes in a directory whose name needs
// quoting on POV-Ray's command line, and a separate output directory.
class PovInvokerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        scenes = root.Path() + "/scenes with blank;#";
        output = root.Path() + "/out";
        fs::create_directories(scenes);
        fs::create_directories(output);
        for (const auto &entry : fs::directory_iterator(BinaryDir() + "/preview-scenes"))
            if (entry.path().filename() != "krtex.inc" && entry.path().filename() != "preview.png")
                fs::copy_file(entry.path(), scenes + "/" + entry.path().filename().string());
        ASSERT_TRUE(WriteFile(scenes + "/krtex.inc", Include(1, 1, 1, 120, 90, kMarble)));
        invoker.SetTarget(&target);
        invoker.SetAntiAlias(0.3f);
        invoker.SetQuality(9);
    }

    // Starts a run and waits for its completion message.
    void RunToCompletion()
    {
        target.received.clear();
        ASSERT_EQ(invoker.Start(), 0);
        ASSERT_TRUE(WaitFor([&] { return !target.received.empty(); })) << "no completion";
        kit::DrainMessages();
        ASSERT_EQ(target.received, std::vector<uint32_t>{MSG_RENDER_DONE});
        EXPECT_FALSE(invoker.IsRunning());
    }

    void ExpectWorkDirectoryClean()
    {
        for (const std::string &name : Listing(invoker.WorkDirectory()))
            EXPECT_TRUE(name == "povray.log" || name == "povrayfatal.txt") << "left in work directory: " << name;
    }

    TempDir root;
    std::string scenes, output;
    Recorder target;
    PovInvoker invoker;
};

TEST_F(PovInvokerRun, EveryShippedSceneRendersAPngOfTheAskedSize)
{
    const std::set<std::string> shipped = Listing(scenes);
    for (const char *scene : {"Cube.pov", "Sphere.pov", "Torus.pov", "Orthographic.pov"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(shipped.count(scene));
        const std::string image = output + "/" + scene + ".png";
        invoker.SetFilename((scenes + "/" + scene).c_str());
        invoker.SetWidth(120);
        invoker.SetHeight(90);
        invoker.SetOutputFilename(image.c_str());

        testing_support::CapturedTraces traces;
        testing::internal::CaptureStdout();
        target.received.clear();
        ASSERT_EQ(invoker.Start(), 0);
        EXPECT_EQ(invoker.Start(), -1);  // one run at a time
        // Settings made during a run belong to the next one.
        invoker.SetWidth(50);
        invoker.SetOutputFilename((output + "/elsewhere.png").c_str());
        ASSERT_TRUE(WaitFor([&] { return !target.received.empty(); }));
        const std::string printed = traces.Text();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        kit::DrainMessages();
        EXPECT_EQ(target.received, std::vector<uint32_t>{MSG_RENDER_DONE});

        EXPECT_EQ(invoker.exitStatus, 0) << invoker.GetLastRunLog();
        EXPECT_FALSE(invoker.LaunchFailed());
        EXPECT_STREQ(invoker.GetLastErrorMsg(), "");
        QImage rendered(QString::fromStdString(image), "PNG");
        EXPECT_EQ(rendered.width(), 120);
        EXPECT_EQ(rendered.height(), 90);
        EXPECT_EQ(Listing(output), std::set<std::string>{std::string(scene) + ".png"});
        EXPECT_EQ(Listing(scenes), shipped);
        ExpectWorkDirectoryClean();

        // Our own argument list among the traces, POV-Ray's console in the log,
        // nothing on standard output.
        EXPECT_NE(printed.find("argv[0] = \"povray\"\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("argv[2] = \"+W120\"\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("argc = 12\n"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Persistence of Vision"), std::string::npos) << printed;
        EXPECT_NE(invoker.GetLastRunLog().find("Persistence of Vision"), std::string::npos);
        EXPECT_EQ(invoker.ArgumentCount(), 12);
        fs::remove(image);
    }
}

TEST_F(PovInvokerRun, ParseErrorReportsPovRayTextAndKeepsTheOldImage)
{
    ASSERT_TRUE(WriteFile(scenes + "/Broken.pov",
                          "#version 3.7;\n#include \"krtex.inc\"\ncamera { location -3*z look_at 0 }\n"
                          "sphere { 0, 1 texture { KVN_TEXTURE } pigment { rgbq <1,0,0> } }\n"));
    const std::string image = output + "/preview.png";
    invoker.SetFilename((scenes + "/Broken.pov").c_str());
    invoker.SetOutputFilename(image.c_str());

    struct Case {
        const char *name;
        std::string fatalFile;  // "" keeps the default
    };
    for (const Case &c : {Case{"default fatal file", ""}, Case{"fatal file set", root.File("errors.txt")}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(image, "the previous preview"));
        if (!c.fatalFile.empty())
            invoker.SetFatalStreamFile(c.fatalFile.c_str());
        RunToCompletion();
        EXPECT_NE(invoker.exitStatus, 0);
        EXPECT_FALSE(invoker.LaunchFailed());
        const std::string message = invoker.GetLastErrorMsg();
        EXPECT_NE(message.find("Parse Error"), std::string::npos) << message;
        EXPECT_NE(message.find("rgbq"), std::string::npos) << message;
        if (!c.fatalFile.empty()) {
            EXPECT_EQ(ReadFile(c.fatalFile), message);
        }
        EXPECT_EQ(ReadFile(image), "the previous preview");
        EXPECT_EQ(Listing(output), std::set<std::string>{"preview.png"});
        EXPECT_NE(invoker.GetLastRunLog().find("Fatal error in parser"), std::string::npos);
    }
}

// 3.7 names a missing image only on its console; its fatal-error file is then
// empty or holds just the closing "Fatal error ... Render failed" lines,
// depending on timing. The message names the file either way.
TEST_F(PovInvokerRun, AMissingImageIsNamedInTheErrorMessage)
{
    ASSERT_TRUE(WriteFile(scenes + "/Mapped.pov",
                          "#version 3.7;\ncamera { location -3*z look_at 0 }\n"
                          "sphere { 0, 1 pigment { image_map { png \"" + root.File("missing map.png") + "\" } } }\n"));
    invoker.SetFilename((scenes + "/Mapped.pov").c_str());
    invoker.SetOutputFilename((output + "/preview.png").c_str());
    RunToCompletion();
    EXPECT_EQ(invoker.exitStatus, 1);
    const std::string fatalFile = invoker.WorkDirectory() + "/povrayfatal.txt";
    for (const char *fatalText : {"", "Fatal error in parser: Cannot open file.\nRender failed\n"}) {
        SCOPED_TRACE(fatalText);
        ASSERT_TRUE(WriteFile(fatalFile, fatalText));
        const std::string message = invoker.GetLastErrorMsg();
        EXPECT_NE(message.find("missing map.png"), std::string::npos) << message;
    }
}

TEST_F(PovInvokerRun, MissingPovRayIsReportedThroughTheCompletionMessage)
{
    const std::string notExecutable = root.File("povray-copy");
    ASSERT_TRUE(WriteFile(notExecutable, "#!/bin/sh\n"));
    chmod(notExecutable.c_str(), 0644);

    invoker.SetFilename((scenes + "/Sphere.pov").c_str());
    invoker.SetOutputFilename((output + "/preview.png").c_str());
    struct Case {
        std::string program;
        const char *reason;
    };
    const std::vector<Case> cases = {
        {"/nonexistent/bin/povray", "No such file or directory"},
        {"kelvane-test-no-such-povray", "No such file or directory"},  // PATH lookup
        {notExecutable, "Permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        invoker.SetPovRayPath(c.program.c_str());
        testing_support::CapturedErrors captured;
        RunToCompletion();
        const std::string errors = captured.Text();
        EXPECT_NE(errors.find("PovInvoker::ThreadMain() : load_image() error\n"), std::string::npos) << errors;
        EXPECT_EQ(invoker.exitStatus, -1);
        EXPECT_TRUE(invoker.LaunchFailed());
        EXPECT_EQ(std::string(invoker.GetLastErrorMsg()),
                  "POV-Ray could not be started (" + c.program + "): " + c.reason);
        EXPECT_TRUE(Listing(output).empty());
    }

    // The next good run clears the failure.
    invoker.SetPovRayPath("povray");
    RunToCompletion();
    EXPECT_EQ(invoker.exitStatus, 0) << invoker.GetLastRunLog();
    EXPECT_FALSE(invoker.LaunchFailed());
    EXPECT_STREQ(invoker.GetLastErrorMsg(), "");
}

TEST_F(PovInvokerRun, PathsThatWouldInjectOptionsAreRefused)
{
    // POV-Ray 3.7 reparses its joined arguments: unquoted, these scene
    // names would add an output option of their own, relative to the
    // current directory.
    ScopedCurrentDirectory inOutput(output);
    for (const std::string name : {"x\" +Oinjected.png \".pov", "x\n+Oinjected.png.pov"}) {
        SCOPED_TRACE(name);
        const std::string scene = root.Path() + "/" + name;
        ASSERT_TRUE(WriteFile(scene, ReadFile(scenes + "/Sphere.pov")));
        invoker.SetFilename(scene.c_str());
        invoker.SetOutputFilename((output + "/preview.png").c_str());
        RunToCompletion();
        EXPECT_EQ(invoker.exitStatus, -1);
        EXPECT_TRUE(invoker.LaunchFailed());
        EXPECT_NE(std::string(invoker.GetLastErrorMsg()).find("double quote or a control character"),
                  std::string::npos)
            << invoker.GetLastErrorMsg();
        EXPECT_TRUE(Listing(output).empty());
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
    for (const Case &c : {Case{0, "PNG"}, Case{1, "TGA RLE"}, Case{2, "TGA"}, Case{3, "PPM"}}) {
        SCOPED_TRACE(c.kind);
        // No extension: the file must land exactly here all the same.
        const std::string image = output + "/image";
        invoker.SetOutputFormat(c.format);
        invoker.SetOutputFilename(image.c_str());
        RunToCompletion();
        ASSERT_EQ(invoker.exitStatus, 0) << invoker.GetLastRunLog();
        EXPECT_EQ(Listing(output), std::set<std::string>{"image"});
        const std::string bytes = ReadFile(image);
        ASSERT_GT(bytes.size(), 18u);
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
            EXPECT_EQ(byte(12) | byte(13) << 8, 40u);
            EXPECT_EQ(byte(14) | byte(15) << 8, 30u);
            break;
        case 3:
            EXPECT_EQ(bytes.substr(0, 3), "P6\n");
            EXPECT_NE(bytes.find("\n40 30\n255\n"), std::string::npos);
            break;
        }
        fs::remove(image);
    }
}

TEST_F(PovInvokerRun, ImageIsCopiedAcrossFileSystemsAndReplacesTheOldOne)
{
    struct stat shm, temp;
    if (stat("/dev/shm", &shm) != 0 || stat(output.c_str(), &temp) != 0 || shm.st_dev == temp.st_dev)
        GTEST_SKIP() << "no second file system to render across";
    TempDir ignored;  // keeps the runtime directory name unique
    const std::string runtime = "/dev/shm/" + fs::path(ignored.Path()).filename().string();
    fs::create_directories(runtime);
    {
        ScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str());
        PovInvoker remote;
        ASSERT_EQ(remote.WorkDirectory().rfind(runtime, 0), 0u);
        remote.SetTarget(&target);
        remote.SetFilename((scenes + "/Sphere.pov").c_str());
        remote.SetWidth(48);
        remote.SetHeight(32);
        const std::string image = output + "/preview.png";
        ASSERT_TRUE(WriteFile(image, "the previous preview"));
        remote.SetOutputFilename(image.c_str());
        target.received.clear();
        ASSERT_EQ(remote.Start(), 0);
        ASSERT_TRUE(WaitFor([&] { return !target.received.empty(); }));
        EXPECT_EQ(remote.exitStatus, 0) << remote.GetLastRunLog();
        EXPECT_EQ(QImage(QString::fromStdString(image), "PNG").size(), QSize(48, 32));
        EXPECT_EQ(Listing(output), std::set<std::string>{"preview.png"});
        struct stat info;
        ASSERT_EQ(stat(image.c_str(), &info), 0);
        EXPECT_NE(info.st_mode & 0044, 0u) << "copied image kept the temporary file's private mode";
    }
    fs::remove_all(runtime);
}

TEST_F(PovInvokerRun, ImageThatCannotBePlacedIsAFailure)
{
    invoker.SetFilename((scenes + "/Sphere.pov").c_str());
    const std::string image = root.Path() + "/no such directory/preview.png";
    invoker.SetOutputFilename(image.c_str());
    RunToCompletion();
    EXPECT_EQ(invoker.exitStatus, -1);
    EXPECT_FALSE(invoker.LaunchFailed());
    EXPECT_EQ(std::string(invoker.GetLastErrorMsg()),
              "The image could not be written to " + image + ": No such file or directory");
    ExpectWorkDirectoryClean();
}

// A scene that takes minutes at this size.
class PovInvokerSlowRun : public PovInvokerRun {
protected:
    void SetUp() override
    {
        PovInvokerRun::SetUp();
        ASSERT_TRUE(WriteFile(scenes + "/Slow.pov",
                              "#version 3.7;\n#include \"krtex.inc\"\n#include \"preview-stage.inc\"\n"
                              "#declare I = 0;\n#while (I < 40)\n"
                              "  sphere { <mod(I, 8) - 3.5, div(I, 8) * 0.6 - 0.5, 1>, 0.35\n"
                              "    texture { KVN_TEXTURE } finish { reflection 0.9 } }\n"
                              "  #declare I = I + 1;\n#end\n"));
        invoker.SetFilename((scenes + "/Slow.pov").c_str());
        invoker.SetWidth(3000);
        invoker.SetHeight(3000);
        invoker.SetAntiAlias(0.01f);
        invoker.SetOutputFilename((output + "/slow.png").c_str());
    }

    bool WaitUntilRendering()
    {
        return WaitFor([&] { return invoker.GetLastRunLog().find("[Rendering...]") != std::string::npos; }, 60000);
    }
};

TEST_F(PovInvokerSlowRun, StopEndsTheRenderAndLeavesNothingBehind)
{
    for (bool waitForPovRay : {true, false}) {
        SCOPED_TRACE(waitForPovRay ? "stopped while rendering" : "stopped at once");
        target.received.clear();
        ASSERT_EQ(invoker.Start(), 0);
        if (waitForPovRay) {
            ASSERT_TRUE(WaitUntilRendering()) << invoker.GetLastRunLog();
        }
        invoker.Stop();
        EXPECT_FALSE(invoker.IsRunning());
        kit::DrainMessages();
        EXPECT_TRUE(target.received.empty());
        EXPECT_TRUE(Listing(output).empty());
        ExpectWorkDirectoryClean();
    }
    // The invoker is ready for the next run.
    invoker.SetFilename((scenes + "/Sphere.pov").c_str());
    invoker.SetWidth(32);
    invoker.SetHeight(32);
    RunToCompletion();
    EXPECT_EQ(invoker.exitStatus, 0);
    EXPECT_EQ(Listing(output), std::set<std::string>{"slow.png"});
}

TEST_F(PovInvokerSlowRun, DestroyingTheInvokerStopsItsRender)
{
    auto running = std::make_unique<PovInvoker>();
    running->SetTarget(&target);
    running->SetFilename((scenes + "/Slow.pov").c_str());
    running->SetWidth(3000);
    running->SetHeight(3000);
    running->SetAntiAlias(0.01f);
    running->SetOutputFilename((output + "/slow.png").c_str());
    ASSERT_EQ(running->Start(), 0);
    ASSERT_TRUE(WaitFor([&] { return running->GetLastRunLog().find("[Rendering...]") != std::string::npos; },
                        60000));
    const std::string work = running->WorkDirectory();
    running.reset();
    kit::DrainMessages();
    EXPECT_TRUE(target.received.empty());
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(Listing(output).empty());
}
