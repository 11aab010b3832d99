// RenderJob with the installed povray: each job's private folder, its one
// end message, stopping, progress; and the work folder's clean-up of
// folders that killed programs left.

#include "render/RenderJob.h"

#include <csignal>
#include <memory>

#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/Directories.h"
#include "kit/Handler.h"
#include "settings/Scoped.h"
#include "render/RenderedImage.h"
#include "render/StandbyRuns.h"
#include "render/WorkFolder.h"
#include "support/MessageRecorder.h"
#include "support/Processes.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"

namespace fs = std::filesystem;
using testing_support::BinaryDir;
using testing_support::Ended;
using testing_support::MessageRecorder;
using testing_support::ProcessesIn;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WaitFor;
using testing_support::WriteFile;

namespace {

// KVN_TEXTURE is declared last, with the texture text following directly, so the caller passes a
// whole texture block that ends its own line.
std::string Include(int width, int height, const std::string &texture)
{
    return "global_settings { assumed_gamma 1.0 }\n#declare WALL   = 1;\n#declare FLOOR  = 1;\n#declare SKY    = 0;\n#declare IMG_WIDTH  = " +
           std::to_string(width) + ";\n#declare IMG_HEIGHT = " + std::to_string(height) +
           ";\nbackground { color rgb <1,1,1> }\n\n#declare KVN_TEXTURE = \n" + texture;
}

// Pure red, so that a pixel of the rendered object shows by its channels whether this texture was
// used.
const char *const kRed = "texture { pigment { color rgb <1, 0, 0> } finish { phong 0.5 } }\n";

// Forty spheres in rows of eight: I = 13 gives column 5 and row 1, so x = 1.5 and y = 0.1. The
// strong reflection sends rays from sphere to sphere, which keeps a large picture busy long enough
// to be stopped midway.
const char *const kSlowScene =
    "#version 3.7;\n#include \"krtex.inc\"\n#include \"preview-stage.inc\"\n"
    "#declare I = 0;\n#while (I < 40)\n"
    "  sphere { <mod(I, 8) - 3.5, div(I, 8) * 0.6 - 0.5, 1>, 0.35\n"
    "    texture { KVN_TEXTURE } finish { reflection 0.9 } }\n"
    "  #declare I = I + 1;\n#end\n";

// The shipped scenes copied into a program folder with a blank, an accent
// and a path of 300 characters: POV-Ray 3.7 gets none of it.
class RenderJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sizes here are bytes, so each accented letter counts as two. A round adds a slash and at
        // most 40 letters: from 270 it adds 1 + 30 and reaches 301, one too many, which the substr
        // below cuts back to 300.
        std::string path = root.Path() + "/Programme été";
        while (path.size() < 300)
            path += "/" + std::string(std::min<size_t>(40, 300 - path.size()), 'd');
        scenes = path.substr(0, 300) + "/preview-scenes";
        ASSERT_GT(scenes.size(), 300u);
        fs::create_directories(scenes);
        // The output folder must exist beforehand, because tests put an old image there before the
        // job starts.
        fs::create_directories(output);
        for (const auto &entry : fs::directory_iterator(BinaryDir() + "/preview-scenes"))
            if (entry.path().extension() == ".pov" || entry.path().extension() == ".inc")
                fs::copy_file(entry.path(), scenes + "/" + entry.path().filename().string());
        // Slow.pov goes beside the shipped scenes because Request looks for each scene in this
        // folder, and because it includes preview-stage.inc.
        ASSERT_TRUE(WriteFile(scenes + "/Slow.pov", kSlowScene));
    }

    RenderRequest Request(const std::string &scene, int width, int height, const std::string &texture = kRed)
    {
        RenderRequest request;
        request.sceneFile = scenes + "/" + scene;
        // krtex.inc is handed over as text under its name; no such file is written to the scenes
        // folder.
        request.inputs = {{"krtex.inc", Include(width, height, texture)}};
        // The size is given twice, here and in the include, from the same two numbers. The format
        // option has to stay last: tests for other formats overwrite options.back().
        request.options = {"+W" + std::to_string(width), "+H" + std::to_string(height), "+Q9", "+A0.3", "-P",
                           "-D", "+FN"};
        return request;
    }

    // Starts the job and waits for its end; the message it got.
    kit::Message Run(RenderJob &job)
    {
        // Start returns before the run is over; the result comes as a message, so the wait below
        // has to let messages arrive.
        job.Start();
        EXPECT_TRUE(WaitFor([&] { return target.Count(MSG_RENDER_JOB_DONE) > 0; })) << "no end";
        // Messages still under way are delivered before counting, so a second end message would be
        // noticed.
        kit::DrainMessages();
        EXPECT_FALSE(job.IsRunning());
        EXPECT_EQ(target.Count(MSG_RENDER_JOB_DONE), 1);
        for (const kit::Message &m : target.received)
            if (m.what == MSG_RENDER_JOB_DONE)
                return m;
        // Reached only when no end message came, which has already been recorded as a failure
        // above.
        return kit::Message();
    }

    static int32_t Int(const kit::Message &m, const char *name)
    {
        // No test expects -99, so this start value cannot be taken for a real status or exit code.
        int32_t value = -99;
        m.FindInt32(name, &value);
        return value;
    }
    static std::string String(const kit::Message &m, const char *name)
    {
        std::string value = "<none>";
        m.FindString(name, &value);
        return value;
    }

    // is_empty throws when the folder does not exist, so using this on the work folder also
    // requires that the folder itself remains.
    static bool Empty(const std::string &folder) { return fs::is_empty(folder); }

    // Declared before output, whose initialiser calls root.Path(); members are initialised in the
    // order they are declared.
    TempDir root;
    std::string scenes;
    std::string output = root.Path() + "/out";
    // Jobs are local to the tests and hold a pointer to this recorder, so they are gone before the
    // fixture and its recorder are.
    MessageRecorder target;
};

TEST_F(RenderJobTest, RendersFromALongNonAsciiProgramFolderAndCleansUp)
{
    // Both ways of ending must give the same result: exit code 0, a whole picture and one file in
    // the folder.
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "ended when the image was written" : "ended when POV-Ray exited");
        target.received.clear();
        RenderRequest request = Request("Cube.pov", 80, 60);
        request.finishWhenImageWritten = early;
        std::string folder;
        {
            // The inner block ends the job's life before the folder is checked, because without an
            // output path the image stays in the private folder as long as the job exists.
            RenderJob job(7, request, &target);
            const kit::Message end = Run(job);
            EXPECT_EQ(Int(end, "id"), 7);
            ASSERT_EQ(Int(end, "status"), RenderJob::kRendered) << String(end, "error");
            EXPECT_EQ(Int(end, "exit"), 0);
            EXPECT_EQ(String(end, "error"), "");
            const std::string image = String(end, "image");
            const QImage picture(QString::fromStdString(image));
            ASSERT_FALSE(picture.isNull()) << image;
            EXPECT_EQ(picture.size(), QSize(80, 60));
            // A red texture on the cube in the middle of the picture.
            const QColor middle = picture.pixelColor(40, 30);
            // Lighting changes the brightness of the red, so the channels are compared with each
            // other and not with fixed values.
            EXPECT_GT(middle.red(), 2 * middle.green());
            folder = kit::ParentDirectory(image);
            EXPECT_EQ(fs::path(image).filename(), "render.png");
            // Only the image is left until the job goes.
            int files = 0;
            for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder))
                ++files;
            EXPECT_EQ(files, 1);
        }
        // The folder goes with the job, image included, so whoever wants the picture must read it
        // before the job is destroyed.
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_TRUE(Empty(WorkFolder::Path()));
    }
}

TEST_F(RenderJobTest, OutputPathGetsTheImageOnlyWhenTheRunSucceeds)
{
    const std::string image = output + "/picture.ppm";
    // The word "old" marks the file: finding it again later shows that the failed run did not
    // touch the output.
    ASSERT_TRUE(WriteFile(image, "old"));

    // A texture POV-Ray refuses: the error is its error lines, the old file
    // stays as it was.
    RenderRequest request = Request("Sphere.pov", 40, 30, "texture { pigment { colour_of_nothing } }\n");
    // Replaces +FN, the last option. The extension is set to match, since option and extension are
    // separate fields of the request.
    request.options.back() = "+FP";
    request.imageExtension = ".ppm";
    request.output = image;
    {
        RenderJob job(1, request, &target);
        const kit::Message end = Run(job);
        EXPECT_EQ(Int(end, "status"), RenderJob::kFailed);
        EXPECT_EQ(Int(end, "exit"), 1);
        const std::string error = String(end, "error");
        EXPECT_NE(error.find("Parse Error"), std::string::npos) << error;
        // The report holds the error lines without the rest of the console text.
        EXPECT_EQ(error.find("Rendered"), std::string::npos) << error;
        EXPECT_EQ(String(end, "image"), "");
        EXPECT_EQ(ReadFile(image), "old");
        // Checked while the job still exists: a failed job does not keep its folder until
        // destruction.
        EXPECT_TRUE(Empty(WorkFolder::Path()));
    }

    // Run expects exactly one end message in the recorder, so the first job's must go before the
    // second starts.
    target.received.clear();
    request = Request("Sphere.pov", 40, 30);
    request.options.back() = "+FP";
    request.imageExtension = ".ppm";
    request.output = image;
    RenderJob job(2, request, &target);
    const kit::Message end = Run(job);
    ASSERT_EQ(Int(end, "status"), RenderJob::kRendered) << String(end, "error");
    EXPECT_EQ(String(end, "image"), image);
    EXPECT_EQ(QImage(QString::fromStdString(image)).size(), QSize(40, 30));
    // Listing the folder shows that the picture is its only entry, so no temporary file was left
    // beside it.
    EXPECT_EQ((std::vector<fs::path>{fs::directory_iterator(output), fs::directory_iterator()}),
              std::vector<fs::path>{image});
    // With an output path the image has moved out, so the work folder is empty although the job is
    // still alive.
    EXPECT_TRUE(Empty(WorkFolder::Path()));
}

// A job that ends when the image is written, before POV-Ray's exit, does so
// for every format it writes, and puts the whole image at its output.
TEST_F(RenderJobTest, EveryFormatEndsTheJobOnceItsImageIsWhole)
{
    const struct {
        // The extension alone does not tell the format apart: +FT and +FC both write .tga, the
        // second one compressed, so the end of the image has to be recognised in both.
        const char *option, *extension;
    } formats[] = {{"+FN", ".png"}, {"+FP", ".ppm"}, {"+FT", ".tga"}, {"+FC", ".tga"}};
    for (const auto &format : formats) {
        SCOPED_TRACE(format.option);
        target.received.clear();
        RenderRequest request = Request("Sphere.pov", 40, 30);
        request.options.back() = format.option;
        request.imageExtension = format.extension;
        request.output = output + "/image" + format.extension;
        request.finishWhenImageWritten = true;
        RenderJob job(11, request, &target);
        const kit::Message end = Run(job);
        ASSERT_EQ(Int(end, "status"), RenderJob::kRendered) << String(end, "error");
        EXPECT_EQ(Int(end, "exit"), 0);
        // An empty string means no problem: the file is a whole image of this format, 40 by 30
        // pixels.
        EXPECT_EQ(RenderedImage::Problem(request.output, format.extension, 40, 30), "");
        EXPECT_TRUE(Empty(WorkFolder::Path()));
    }
}

// A failed start is reported the same way as a failed render, by the one end message, so callers
// need no second path for it.
TEST_F(RenderJobTest, AProgramThatCannotRunEndsWithItsReason)
{
    RenderRequest request = Request("Sphere.pov", 16, 16);
    request.povray = root.Path() + "/no-povray-here";
    RenderJob job(3, request, &target);
    const kit::Message end = Run(job);
    EXPECT_EQ(Int(end, "status"), RenderJob::kFailed);
    // No program ran, so there is no exit code, and -1 stands in its place.
    EXPECT_EQ(Int(end, "exit"), -1);
    EXPECT_EQ(String(end, "error"), "POV-Ray could not be started (" + request.povray + "): No such file or directory");
    EXPECT_TRUE(Empty(WorkFolder::Path()));
}

TEST_F(RenderJobTest, StopEndsTheRunWithOneMessageAndLeavesNothing)
{
    const std::string image = output + "/slow.png";
    ASSERT_TRUE(WriteFile(image, "old"));
    // At nine million pixels the slow scene is still rendering when Stop is called.
    RenderRequest request = Request("Slow.pov", 3000, 3000);
    request.output = image;
    request.reportProgress = true;
    RenderJob job(4, request, &target);
    job.Start();
    // Two progress messages show that pixels are being rendered, so the stop meets a run in full
    // work and not one still starting.
    ASSERT_TRUE(WaitFor([&] { return target.Count(MSG_RENDER_JOB_PROGRESS) >= 2; }, 60000));
    int32_t done = 0;
    int32_t total = 0;
    target.received.back().FindInt32("done", &done);
    target.received.back().FindInt32("total", &total);
    EXPECT_GT(done, 0);
    // Progress counts pixels: 3000 by 3000 gives a total of 9000000.
    EXPECT_EQ(total, 3000 * 3000);

    job.Stop();
    ASSERT_TRUE(WaitFor([&] { return target.Count(MSG_RENDER_JOB_DONE) > 0; }, 10000));
    kit::DrainMessages();
    EXPECT_EQ(target.Count(MSG_RENDER_JOB_DONE), 1);
    // The end message is the last one received: no progress may follow it.
    const kit::Message &end = target.received.back();
    EXPECT_EQ(Int(end, "status"), RenderJob::kStopped);
    // A stop is not an error, so the text stays empty and only the status tells it from a success.
    EXPECT_EQ(String(end, "error"), "");
    EXPECT_EQ(ReadFile(image), "old");
    EXPECT_TRUE(Empty(WorkFolder::Path()));
}

TEST_F(RenderJobTest, ADestroyedJobSendsNothingAndItsFolderGoes)
{
    {
        RenderJob job(5, Request("Slow.pov", 3000, 3000), &target);
        job.Start();
        // Waits for the job's folder to appear, so that the destruction has something to clean up.
        ASSERT_TRUE(WaitFor([&] { return !Empty(WorkFolder::Path()); }, 10000));
    }
    // The run's end is waited for before the checks, so that they look at the state after clean-up
    // and not in the middle of it.
    RenderJob::WaitForEndedJobs();
    kit::DrainMessages();
    // Nothing at all may arrive, not even an end message, since whoever owned the job may be gone
    // too.
    EXPECT_TRUE(target.received.empty());
    EXPECT_TRUE(Empty(WorkFolder::Path()));
}

// Programs standing in for povray where the real one cannot show a fault:
// shell scripts in the test's folder.
class MisbehavingPovrayTest : public RenderJobTest {
protected:
    // Writes the body below a shell line and returns the full path, ready to be used as
    // request.povray.
    std::string Script(const std::string &name, const std::string &body)
    {
        const std::string path = root.File(name);
        EXPECT_TRUE(WriteFile(path, "#!/bin/sh\n" + body));
        // The job starts the script as a program, so it needs the execute permission.
        fs::permissions(path, fs::perms(0755));
        return path;
    }
};

// A wrapper that runs povray as its child instead of exec'ing it: stopping
// the job, or destroying it as Quit does, ends both, without waiting for the
// render.
TEST_F(MisbehavingPovrayTest, AWrapperAndItsPovrayEndTogether)
{
    std::string povray;
    // Takes the first folder that holds an executable povray. The wrapper calls it by its full
    // path and so does not depend on PATH.
    for (const char *folder : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (access((std::string(folder) + "/povray").c_str(), X_OK) == 0 && povray.empty())
            povray = std::string(folder) + "/povray";
    ASSERT_FALSE(povray.empty());
    // "$@" passes each argument on unchanged, blanks included. The echo after it leaves the shell
    // something to do, so povray has to run as its child and two processes exist.
    const std::string wrapper = Script("povray-wrapper", "'" + povray + "' \"$@\"\necho wrapped\n");
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        target.received.clear();
        RenderRequest request = Request("Slow.pov", 3000, 3000);
        request.povray = wrapper;
        // Held by pointer so that the destruction can happen at a chosen moment while the render
        // is running.
        auto job = std::make_unique<RenderJob>(8, request, &target);
        job->Start();
        std::vector<pid_t> run;
        // Waits for both the shell and povray. The assignment inside the condition keeps the
        // process ids of the last look, which are needed after the job has ended.
        ASSERT_TRUE(WaitFor([&] { return (run = ProcessesIn(WorkFolder::Path())).size() >= 2; }, 20000));
        if (destroy)
            job.reset();
        else
            job->Stop();
        // Each process gets at most five seconds, far less than this render takes, so waiting for
        // the picture to finish would fail here.
        for (pid_t pid : run)
            EXPECT_TRUE(WaitFor([&] { return Ended(pid); }, 5000)) << pid;
        // A destroyed job sends no message, so its end can only be waited for through
        // WaitForEndedJobs; a stopped one still reports.
        if (destroy) {
            RenderJob::WaitForEndedJobs();
        } else {
            ASSERT_TRUE(WaitFor([&] { return target.Count(MSG_RENDER_JOB_DONE) > 0; }, 5000));
            kit::DrainMessages();
            EXPECT_EQ(Int(target.received.back(), "status"), RenderJob::kStopped);
            job.reset();
        }
        EXPECT_TRUE(Empty(WorkFolder::Path()));
    }
}

// Output without newlines is kept up to a bound, however much comes.
TEST_F(MisbehavingPovrayTest, AConsoleWithoutNewlinesIsKeptUpToABound)
{
    // Reads one field of the process status: from "VmHWM:  5120 kB" it skips the name, and stol
    // passes over the blanks and stops at the unit, giving 5120. A missing field gives -1.
    const auto kilobytes = [](const char *field) {
        const std::string status = ReadFile("/proc/self/status");
        const size_t at = status.find(field);
        return at == std::string::npos ? -1L : std::stol(status.substr(at + strlen(field)));
    };
    // Resets the peak of this process's memory to what it holds now.
    if (!WriteFile("/proc/self/clear_refs", "5") || kilobytes("VmHWM:") < 0)
        GTEST_SKIP() << "no peak memory to measure";
    // Taken after the peak was reset, so the difference at the end is what this job added.
    const long before = kilobytes("VmRSS:");
    RenderRequest request = Request("Sphere.pov", 16, 16);
    // Writes 512 MiB of the letter x with no newline, then a newline and one error line, and exits
    // with 1.
    request.povray = Script("spew", "head -c 536870912 /dev/zero | tr '\\0' x\necho\n"
                                    "echo 'Parse Error: at the end'\nexit 1\n");
    RenderJob job(9, request, &target);
    const kit::Message end = Run(job);
    EXPECT_EQ(Int(end, "status"), RenderJob::kFailed);
    const std::string error = String(end, "error");
    // The error line after the flood must survive, so the bound may not be kept by ignoring
    // whatever comes late.
    EXPECT_EQ(error, "Parse Error: at the end\n");
    // The limit is 128 << 10 = 131072 kilobytes, or 128 MiB: a quarter of what the script wrote,
    // so keeping the whole output would exceed it.
    EXPECT_LT(kilobytes("VmHWM:") - before, 128L << 10) << "kilobytes more at the peak";
}

// A program that says it rendered (exit 0) but wrote no whole image of the
// format and size asked for: the job fails and the output stays as it was.
TEST_F(MisbehavingPovrayTest, AnImageIsCheckedBeforeItReplacesTheOutput)
{
    // The pixels are left unset; only format and size matter for these pictures.
    ASSERT_TRUE(QImage(20, 10, QImage::Format_RGB32).save(QString::fromStdString(root.File("other-size.png"))));
    ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(QString::fromStdString(root.File("whole.png"))));
    const std::string whole = ReadFile(root.File("whole.png"));
    // A PNG ends with a chunk of 12 bytes: length, type and checksum of 4 each. Without it the
    // header and the size are still right, and only the missing end shows that the file is
    // incomplete.
    ASSERT_TRUE(WriteFile(root.File("cut.png"), whole.substr(0, whole.size() - 12)));
    ASSERT_TRUE(WriteFile(root.File("garbage"), "GIF89a and then nothing that is a picture"));
    struct Case {
        const char *written;
        const char *error;
    } cases[] = {
        {"garbage", "POV-Ray's image is not a PNG image"},
        {"other-size.png", "POV-Ray's image is 20x10, not 16x16"},
        {"cut.png", "POV-Ray's image is cut short"},
    };
    const std::string image = output + "/out.png";
    // Written once for all cases: each of them must leave it alone, so a replacement in one case
    // would show in the next as well.
    ASSERT_TRUE(WriteFile(image, "old"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        target.received.clear();
        RenderRequest request = Request("Sphere.pov", 16, 16);
        request.output = image;
        // The script looks through its arguments for the one starting with +O, cuts off those two
        // characters and a double quote at either end, and copies the prepared file to that path.
        // It exits with the status of cat, so the job sees a success.
        request.povray = Script("writes", "for a; do case $a in +O*) out=${a#+O};; esac; done\n"
                                          "out=${out#\\\"}; out=${out%\\\"}\ncat '" +
                                              root.File(c.written) + "' > \"$out\"\n");
        RenderJob job(10, request, &target);
        const kit::Message end = Run(job);
        EXPECT_EQ(Int(end, "status"), RenderJob::kFailed);
        // Three different reasons for the same status: wrong format, wrong size and missing end
        // are told apart.
        EXPECT_EQ(String(end, "error"), c.error);
        EXPECT_EQ(ReadFile(image), "old");
        EXPECT_TRUE(Empty(WorkFolder::Path()));
    }
}

TEST(WorkFolder, StaleFoldersOfGoneProgramsAreRemoved)
{
    TempDir base;
    // Points the runtime folder at an empty one for this test, so that only the folders made below
    // are looked at.
    ScopedEnv runtime("XDG_RUNTIME_DIR", base.Path().c_str());
    // A process that is gone: a child that was reaped.
    const pid_t child = fork();
    // _exit leaves the child at once, without running the exit handlers it inherited from the test
    // program.
    if (child == 0)
        _exit(0);
    // An ended child keeps its process id until it is waited for; only afterwards does the id
    // belong to no process.
    waitpid(child, nullptr, 0);

    struct Case {
        std::string name;
        bool link;
        bool removed;
    };
    // Only the first entry fits both conditions: a name by the pattern and a process that is gone.
    // The parent and this process are sure to be running, "12x" is not a number, and "other-" has
    // the right number behind the wrong name.
    const std::vector<Case> cases = {
        {WorkFolder::NameFor(child), false, true},
        {WorkFolder::NameFor(long(getppid())), false, false},  // its program runs
        {WorkFolder::NameFor(long(getpid())), false, false},   // ours
        {"kelvane-work-12x", false, false},                     // not the pattern
        {"other-" + std::to_string(child), false, false},
    };
    for (const Case &c : cases) {
        // Each folder holds a job folder with a file in it, so removing a stale one has to work
        // through its contents.
        fs::create_directories(base.File(c.name) + "/job-1-abc");
        ASSERT_TRUE(WriteFile(base.File(c.name) + "/job-1-abc/render.png", "x"));
    }
    // Another user's folder by the pattern is left alone.
    const std::string others = base.File(WorkFolder::NameFor(child + 200000));
    fs::create_directories(others);
    const bool chowned = getuid() == 0 && chown(others.c_str(), 65534, 65534) == 0;
    // A link by the pattern is never followed.
    const std::string target = base.File("kept");
    // This folder is what the link points to; its survival is checked at the end.
    fs::create_directories(target);
    fs::create_symlink(target, base.File(WorkFolder::NameFor(child + 100000)));

    EXPECT_EQ(WorkFolder::RemoveStale(), 1);
    for (const Case &c : cases)
        EXPECT_EQ(fs::exists(base.File(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(target));
    if (chowned) {
        EXPECT_TRUE(fs::exists(others));
    }
}

// The runs going on in the work folder (a forked child's too: it has ours).
std::vector<pid_t> Runs() { return testing_support::ProcessesIn(WorkFolder::Path()); }

// POV-Ray gives up on an open that takes 10 s and aborts when it returns:
// a run kept waiting longer than that must render all the same.
TEST_F(RenderJobTest, AGatedJobRendersWhatOpenGivesItHoweverLongPovRayWaited)
{
    // Three moments for opening: directly after the start, when POV-Ray may not be ready yet;
    // after 700 ms of waiting; and after 12 s, beyond the 10 s limit.
    for (int waitMs : {0, 700, 12000}) {
        SCOPED_TRACE("opened after " + std::to_string(waitMs) + " ms");
        const bool waitsFirst = waitMs > 0;
        target.received.clear();
        RenderRequest request = Request("Cube.pov", 48, 48);
        // Starts without any input, so the texture can come only from Open.
        request.inputs.clear();
        request.gated = true;
        request.finishWhenImageWritten = true;
        RenderJob job(8, request, &target);
        job.Start();
        if (waitsFirst) {
            // One process in the work folder shows that the run has begun and the delay is counted
            // from there.
            ASSERT_TRUE(WaitFor([] { return Runs().size() == 1; }, 10000));
            QThread::msleep(waitMs);  // past its start-up
            kit::DrainMessages();
            // Still no end message after the wait: the gate has held the run and it has not
            // failed.
            EXPECT_EQ(target.Count(MSG_RENDER_JOB_DONE), 0);
        }
        job.Open({{"krtex.inc", Include(48, 48, kRed)}}, {});
        // What Open was given becomes part of the job's request, whose inputs were empty before.
        EXPECT_EQ(job.Request().inputs.size(), 1u);
        ASSERT_TRUE(WaitFor([&] { return target.Count(MSG_RENDER_JOB_DONE) > 0; }, 60000));
        kit::DrainMessages();
        const kit::Message &end = target.received.back();
        ASSERT_EQ(Int(end, "status"), RenderJob::kRendered) << String(end, "error");
        const QImage picture(QString::fromStdString(String(end, "image")));
        ASSERT_EQ(picture.size(), QSize(48, 48));
        const QColor middle = picture.pixelColor(24, 24);
        EXPECT_GT(middle.red(), 2 * middle.green());
    }
    // Checked after the loop because these jobs have no output path: each keeps its image in its
    // folder until it is destroyed at the end of its round.
    EXPECT_TRUE(Empty(WorkFolder::Path()));
    EXPECT_TRUE(Runs().empty());
}

// The gate is never opened here, so both ways of ending have to deal with a process that would not
// finish by itself.
TEST_F(RenderJobTest, AGatedJobStoppedOrDestroyedAtItsGateLeavesNoProcessAndNoFolder)
{
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "stopped");
        target.received.clear();
        RenderRequest request = Request("Cube.pov", 48, 48);
        request.gated = true;
        pid_t povray = -1;
        {
            RenderJob job(9, request, &target);
            job.Start();
            // Only once the process exists can its id be noted, and the id is needed later to see
            // that it has ended.
            ASSERT_TRUE(WaitFor([] { return Runs().size() == 1; }, 10000));
            povray = Runs().front();
            if (!destroyed) {
                job.Stop();
                ASSERT_TRUE(WaitFor([&] { return target.Count(MSG_RENDER_JOB_DONE) > 0; }, 10000));
                EXPECT_EQ(Int(target.received.back(), "status"), RenderJob::kStopped);
            }
        }
        // Needed for the destroyed case, which has no message to wait for; the stopped one passes
        // through it too.
        RenderJob::WaitForEndedJobs();
        kit::DrainMessages();
        // One end message for a stop, none for a destruction.
        EXPECT_EQ(target.Count(MSG_RENDER_JOB_DONE), destroyed ? 0 : 1);
        EXPECT_TRUE(testing_support::Ended(povray));
        EXPECT_TRUE(Empty(WorkFolder::Path()));
    }
}

// A run waiting at its gate would wait for ever once nobody can open it:
// it dies with the program, killed or not.
TEST_F(RenderJobTest, AGatedRunDiesWithAKilledProgram)
{
    RenderRequest request = Request("Cube.pov", 48, 48);
    request.gated = true;
    ASSERT_FALSE(WorkFolder::Path().empty());  // the child works in ours
    // Three generations: this test, the forked program and the povray that program starts. The
    // test finds the last one through the work folder they share.
    const pid_t program = fork();
    if (program == 0) {
        // No target is given, as nobody receives messages in the child.
        RenderJob job(10, request, nullptr);
        job.Start();
        // Keeps the program alive, with its run at the gate, until the signal comes.
        pause();
        _exit(0);
    }
    ASSERT_GT(program, 0);
    ASSERT_TRUE(WaitFor([&] { return Runs().size() == 1; }, 10000));
    const pid_t povray = Runs().front();
    // SIGKILL cannot be caught, so no destructor runs in the program and nothing there can end the
    // run.
    kill(program, SIGKILL);
    // Collects the killed child, so that it does not stay behind as an ended process.
    waitpid(program, nullptr, 0);
    EXPECT_TRUE(WaitFor([&] { return testing_support::Ended(povray); }, 5000));
    // The child worked in our work folder (it was made before the fork); a
    // program's own is removed by the next start (RemoveStale, below).
    for (const auto &entry : fs::directory_iterator(WorkFolder::Path()))
        fs::remove_all(entry.path());
}

TEST_F(RenderJobTest, StandbyRunsHandOverAWaitingRunAndEndOnOtherSettings)
{
    // The counter outlives the StandbyRuns that draws job ids from it through the lambda.
    int32_t ids = 100;
    std::vector<pid_t> first;
    {
        // The last argument is how many runs are kept waiting, as the checks on Waiting show.
        StandbyRuns standby(&target, [&] { return ids++; }, 2);
        RenderRequest request = Request("Cube.pov", 48, 48);
        request.finishWhenImageWritten = true;
        // The first request finds none waiting; its settings have some now.
        EXPECT_EQ(standby.Take(request), nullptr);
        EXPECT_EQ(standby.Waiting(), 2u);
        ASSERT_TRUE(WaitFor([] { return Runs().size() == 2; }, 10000));
        // Remembers the first two processes, to see later that neither outlives the change of
        // size.
        first = Runs();

        for (const char *texture : {kRed, "texture { pigment { color rgb <0, 0, 1> } }\n"}) {
            target.received.clear();
            // Only the texture changes between these requests, and a waiting run still fits: the
            // inputs are given when it is taken, while size and options are fixed at its start.
            request.inputs = {{"krtex.inc", Include(48, 48, texture)}};
            std::unique_ptr<RenderJob> job = standby.Take(request);
            ASSERT_NE(job, nullptr);
            // The run handed over is replaced at once, so the number waiting stays at two.
            EXPECT_EQ(standby.Waiting(), 2u);
            ASSERT_TRUE(WaitFor([&] { return target.Count(MSG_RENDER_JOB_DONE) > 0; }, 60000));
            kit::DrainMessages();
            const kit::Message &end = target.received.back();
            // The message carries the id of the job handed over, which is how a receiver tells
            // which request it answers.
            EXPECT_EQ(Int(end, "id"), job->Id());
            ASSERT_EQ(Int(end, "status"), RenderJob::kRendered) << String(end, "error");
            const QColor middle = QImage(QString::fromStdString(String(end, "image"))).pixelColor(24, 24);
            // The comparison with kRed is one of pointers, which works because the list holds that
            // very pointer. The first round expects more red than blue, the second does not.
            EXPECT_EQ(middle.red() > middle.blue(), texture == kRed) << middle.name().toStdString();
        }

        // Another size: those waiting end, two for the new size start.
        RenderRequest larger = Request("Cube.pov", 64, 64);
        larger.finishWhenImageWritten = true;
        EXPECT_EQ(standby.Take(larger), nullptr);
        EXPECT_EQ(standby.Waiting(), 2u);
        // Both must be gone, whether they were handed over and finished or were ended while
        // waiting.
        for (pid_t pid : first)
            EXPECT_TRUE(WaitFor([&] { return testing_support::Ended(pid); }, 5000));
    }
    // The StandbyRuns has been destroyed with the block above, and its waiting runs with it; their
    // end is waited for before looking for leftovers.
    RenderJob::WaitForEndedJobs();
    EXPECT_TRUE(Runs().empty());
    // Names each leftover entry in the failure, which tells more than a check that the folder is
    // empty.
    for (const auto &entry : fs::directory_iterator(WorkFolder::Path()))
        ADD_FAILURE() << entry.path();
}

}  // namespace
