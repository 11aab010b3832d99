#pragma once
// What the benchmarks that run the program share: quiet output, a program
// directory with a generated library, its own settings and cache, and the
// command line of a preview run.

#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <clocale>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/KelvaneApp.h"
#include "kit/Directories.h"
#include "kit/Handler.h"
#include "kit/Diagnostics.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "render/PovInvoker.h"
#include "render/Preview.h"
#include "render/RenderJob.h"
#include "ui/PreviewView.h"
#include "ui/EditorHost.h"
#include "ui/LibraryCommands.h"
#include "ui/MainWindow.h"
#include "ui/PreviewController.h"

extern char **environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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
// folder in the build tree) and `count` textures made by `make` in its
// library.
inline std::string ProgramDirectory(const std::string &tag, int count, const std::function<Texture *(int)> &make)
{
    const std::string directory = (std::filesystem::temp_directory_path() / ("kelvane-bench-" + tag)).string();
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    std::filesystem::copy(kit::ProgramDirectory() + "/../preview-scenes", directory + "/preview-scenes",
                          std::filesystem::copy_options::recursive);
    std::vector<Texture *> textures;
    for (int i = 0; i < count; ++i)
        textures.push_back(make(i));
    TextureLibrary(directory + "/textures").Save(textures, nullptr, nullptr);
    for (Texture *texture : textures)
        delete texture;
    return directory;
}

// Settings and the swatch cache inside the program directory, away from the
// user's.
inline void UseOwnSettings(const std::string &directory)
{
    const std::string settings = directory + "/settings";
    std::filesystem::create_directories(settings);
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    setenv("XDG_CACHE_HOME", (directory + "/cache").c_str(), 1);
}

// Events are handled until the window is on screen (false after 10 s).
inline bool WaitUntilExposed(QWidget *window)
{
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (Clock::now() > limit)
            return false;
        QApplication::processEvents();
    }
    return true;
}

// The command line of the default preview in `directory` at `width` x
// `height`, with the image written to `image`: the request the preview's
// render job was given, its scene and include file put in
// `directory`/bare-run, as the job puts them in its own folder.
inline std::vector<std::string> PreviewCommandLine(const std::string &directory, const std::string &image,
                                                   long width = 96, long height = 96)
{
    RenderRequest request;
    {
        auto application = std::make_unique<KelvaneApp>(directory);
        application->OpenMainWindow();
        MainWindow *window = application->mainWindow;
        kit::DrainMessages();
        while (window->Previewing().Renderer().IsBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window->Previewing().RenderSettings().SetWidth(width);
        window->Previewing().RenderSettings().SetHeight(height);
        window->Previewing().Render();
        request = window->Previewing().Renderer().Job()->Request();
        while (window->Previewing().Renderer().IsBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const std::string folder = directory + "/bare-run";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(request.sceneFile, folder + "/scene.pov",
                               std::filesystem::copy_options::overwrite_existing);
    for (const auto &[name, text] : request.inputs) {
        FILE *file = fopen((folder + "/" + name).c_str(), "w");
        if (file != nullptr) {
            fputs(text.c_str(), file);
            fclose(file);
        }
    }
    std::vector<std::string> arguments{request.povray, "+I\"" + folder + "/scene.pov\""};
    arguments.insert(arguments.end(), request.options.begin(), request.options.end());
    arguments.push_back("+L\"" + folder + "\"");
    arguments.push_back("+L\"" + kit::ParentDirectory(request.sceneFile) + "\"");
    arguments.push_back("+O\"" + image + "\"");
    return arguments;
}

// Starts a command line with its output thrown away; -1 when it cannot
// start.
inline pid_t SpawnQuietly(std::vector<std::string> arguments)
{
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Runs a command line with its output thrown away; false unless it exits 0.
inline bool RunQuietly(std::vector<std::string> arguments)
{
    const pid_t pid = SpawnQuietly(std::move(arguments));
    int status = -1;
    return pid > 0 && waitpid(pid, &status, 0) >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The main() of a benchmark of the window: Qt offscreen unless told
// otherwise, quiet diagnostics, numbers as C writes them.
inline int RunWindowBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DiagnosticsInit(-1, -1);
    QApplication application(argc, argv);
    setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
