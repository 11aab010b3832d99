// The time from "Render" to the preview shown next to a bare POV-Ray run of
// the same scene with the same command line (start-up is measured by
// LibraryScaleBench). Run on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "kit/KrDebug.h"
#include "app/KrTexApp.h"
#include "edit/EditSession.h"
#include "kit/Handler.h"
#include "model/Texture.h"
#include "ui/KrTexRenderView.h"
#include "render/PovInvoker.h"
#include "ui/KrTexWin.h"

namespace {

using bench::Clock;
using bench::QuietOutput;
using bench::UseOwnSettings;
using bench::WaitUntilExposed;

Texture *MarbleTexture(int index)
{
    auto *texture = new Texture(("Texture" + std::to_string(index)).c_str());
    texture->pigment->type = PIGMENT_MARBLE;
    texture->finish->phong = 0.8f;
    return texture;
}

std::string ProgramDirectory(const std::string &tag, int count)
{
    return bench::ProgramDirectory(tag, count, MarbleTexture);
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
    const std::vector<std::string> arguments = bench::PreviewCommandLine(directory, directory + "/bare.png");
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (!bench::RunQuietly(arguments))
            state.SkipWithError("povray failed");
        state.SetIterationTime(bench::Seconds(start));
    }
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
