// The time from "Render" to the preview shown next to a bare POV-Ray run of
// the same scene with the same command line (start-up is measured by
// LibraryScaleBench). Run on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWindow>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "kit/KrDebug.h"
#include "app/KrTexApp.h"
#include "edit/EditSession.h"
#include "library/TextureLibrary.h"
#include "kit/Directories.h"
#include "kit/Handler.h"
#include "model/Texture.h"
#include "ui/KrTexRenderView.h"
#include "render/PovInvoker.h"
#include "ui/KrTexWin.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Library traces and POV-Ray's argument lists go to standard output; keep
// them away from the report while a benchmark runs.
class QuietOutput {
public:
    QuietOutput() : saved_(dup(STDOUT_FILENO)), null_(fopen("/dev/null", "w")), savedDebug_(debugFd)
    {
        fflush(stdout);
        if (null_) {
            dup2(fileno(null_), STDOUT_FILENO);
            debugFd = null_;
        }
    }
    ~QuietOutput()
    {
        fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        debugFd = savedDebug_;
        if (null_)
            fclose(null_);
    }

private:
    int saved_;
    FILE *null_;
    FILE *savedDebug_;
};

// A program directory with the staged scenes (beside the benchmarks' own
// folder in the build tree) and `count` textures in its library.
std::string ProgramDirectory(const std::string &tag, int count)
{
    const std::string directory = (std::filesystem::temp_directory_path() / ("kelvane-bench-" + tag)).string();
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    std::filesystem::copy(kit::ProgramDirectory() + "/../preview-scenes", directory + "/preview-scenes",
                          std::filesystem::copy_options::recursive);
    std::vector<Texture *> textures;
    for (int i = 0; i < count; ++i) {
        auto *texture = new Texture(("Texture" + std::to_string(i)).c_str());
        texture->pigment->type = PIGMENT_MARBLE;
        texture->finish->phong = 0.8f;
        textures.push_back(texture);
    }
    TextureLibrary(directory + "/textures").Save(textures, nullptr);
    for (Texture *texture : textures)
        delete texture;
    return directory;
}

// Events are handled until the window is on screen (false after 10 s).
bool WaitUntilExposed(QWidget *window)
{
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (Clock::now() > limit)
            return false;
        QApplication::processEvents();
    }
    return true;
}

void UseOwnSettings(const std::string &directory)
{
    const std::string settings = directory + "/settings";
    std::filesystem::create_directories(settings);
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
}

// "Render" until the new image is shown.
void BM_PreviewRender(benchmark::State &state)
{
    QuietOutput quiet;
    const std::string directory = ProgramDirectory("preview", 1);
    UseOwnSettings(directory);
    auto application = std::make_unique<KrTexApp>(directory);
    application->OpenMainWindow();
    KrTexWin *window = application->mainWindow;
    WaitUntilExposed(window);
    kit::DrainMessages();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        kit::PostMessage(window, MSG_RENDER);
        kit::DrainMessages();
        // The completion notice, posted from the renderer's thread, wakes it.
        while (window->renderView->rendering)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();  // the image is painted
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (app->povInvoker->exitStatus != 0 || !window->renderView->bitmap)
            state.SkipWithError("the render failed");
    }
    application.reset();
    std::filesystem::remove_all(directory);
}

// The same command line as the preview's, run directly, after the include
// file a preview wrote.
void BM_BarePovRay(benchmark::State &state)
{
    QuietOutput quiet;
    const std::string directory = ProgramDirectory("bare", 1);
    UseOwnSettings(directory);
    std::vector<std::string> arguments;
    {
        auto application = std::make_unique<KrTexApp>(directory);
        application->OpenMainWindow();
        KrTexWin *window = application->mainWindow;
        kit::DrainMessages();
        window->RenderPreview();
        // The completion notice, posted from the renderer's thread, wakes it.
        while (window->renderView->rendering)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        arguments = app->povInvoker->LaunchArguments();
    }
    const std::string image = directory + "/bare.png";
    for (std::string &argument : arguments)
        if (argument.rfind("+O", 0) == 0)
            argument = "+O\"" + image + "\"";
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        pid_t pid = -1;
        int status = -1;
        if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("povray failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    posix_spawn_file_actions_destroy(&files);
    std::filesystem::remove_all(directory);
}

}  // namespace

BENCHMARK(BM_PreviewRender)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_BarePovRay)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KrDebugInit(-1, -1);
    QApplication application(argc, argv);
    setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
