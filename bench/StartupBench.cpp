// Start-up to a shown, responsive main window with libraries of 100, 1,000
// and 10,000 textures. Run on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWindow>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "kit/KrDebug.h"
#include "app/KrTexApp.h"
#include "edit/EditSession.h"
#include "library/TextureLibrary.h"
#include "kit/Directories.h"
#include "kit/Handler.h"
#include "model/Texture.h"
#include "ui/KrTexWin.h"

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

void BM_StartUpToShownWindow(benchmark::State &state)
{
    const int count = int(state.range(0));
    QuietOutput quiet;
    const std::string directory = ProgramDirectory("startup", count);
    UseOwnSettings(directory);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto application = std::make_unique<KrTexApp>(directory);
        application->OpenMainWindow();
        KrTexWin *window = application->mainWindow;
        // Shown, painted and with the loading's selection handled: the window
        // answers the user from here on.
        if (!WaitUntilExposed(window))
            state.SkipWithError("the window was not shown");
        kit::DrainMessages();
        QApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (int(application->textures.size()) != count || application->Session()->Current() == nullptr)
            state.SkipWithError("the library was not loaded");
        application.reset();
    }
    std::filesystem::remove_all(directory);
}

}  // namespace

BENCHMARK(BM_StartUpToShownWindow)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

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
