// Swatches: rendering them for 100 and 1,000 textures from a cold cache, as
// a multiple of one bare POV-Ray preview run measured here too, and opening
// a 10,000-texture library whose swatches are all in the cache.
//
// With `--write-library DIR N` it only writes a program directory with N
// varied textures in its library, for pictures of the tree.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/VariedTextures.h"
#include "render/SwatchFill.h"
#include "ui/LibraryTreeView.h"
#include "ui/TextureSwatches.h"

namespace {

using bench::Clock;

std::vector<std::string> VariedTexts(int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Texture> texture(bench::VariedTexture(i));
        texts.push_back(texture->Text(0));
    }
    return texts;
}

// The median of a few bare preview runs, in seconds.
double BarePreviewSeconds()
{
    const std::string directory = bench::ProgramDirectory("swatch-bare", 1, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    const std::vector<std::string> arguments = bench::PreviewCommandLine(directory, directory + "/bare.png");
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point start = Clock::now();
        if (!bench::RunQuietly(arguments))
            return -1;
        times.push_back(bench::Seconds(start));
    }
    std::filesystem::remove_all(directory);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// range(0) textures; range(1) runs side by side, 0 for the command line's
// (as many as keep every core busy, from what the runs use). 7 at once is
// what half of this machine's 15 cores gave before.
void BM_SwatchesColdCache(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const int count = int(state.range(0));
    const std::vector<std::string> texts = VariedTexts(count);
    const double bare = BarePreviewSeconds();
    const std::string folder = (std::filesystem::temp_directory_path() / "kelvane-bench-swatch-cache").string();
    double total = 0;
    int runs = 0;
    int atOnce = 0;
    double use = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        SwatchFill fill(SwatchCache(folder), SwatchRenderer::kDefaultSize, WorkingGamma());
        if (state.range(1) > 0)
            fill.Renderer().SetMaxRuns(int(state.range(1)));
        const SwatchFill::Report report = fill.Run(texts, nullptr);
        state.SetIterationTime(report.seconds);
        total += report.seconds;
        runs = fill.Renderer().RunCount();
        atOnce = fill.Renderer().MaxRuns();
        use = fill.Renderer().RunUse();
        if (report.rendered != count)
            state.SkipWithError("not every swatch was rendered");
    }
    std::filesystem::remove_all(folder);
    state.counters["bare_run_ms"] = bare * 1000;
    state.counters["bare_runs"] = bare > 0 ? total / double(state.iterations()) / bare : 0;
    state.counters["povray_runs"] = runs;
    state.counters["runs_at_once_at_end"] = atOnce;
    state.counters["cores_one_run_uses"] = use;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The library tree fills in the swatches of range(0) textures from a cold
// cache: how long, and the GUI thread's CPU time over that time.
void BM_TreeFillInCold(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const int count = int(state.range(0));
    const std::string directory = bench::ProgramDirectory("swatch-tree", count, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    double share = 0;
    int runs = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(directory + "/cache");
        auto application = std::make_unique<KelvaneApp>(directory);
        application->OpenMainWindow();
        MainWindow *window = application->mainWindow;
        if (!bench::WaitUntilExposed(window))
            state.SkipWithError("the window was not shown");
        TextureSwatches &swatches = *window->Tree()->swatches;
        while (application->Document().Reading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window->Tree()->ReadAllTextures();
        const Clock::time_point start = Clock::now();
        const double cpu = ThreadCpuSeconds();
        while (swatches.FillingIn() || swatches.Renderer().Busy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double wall = bench::Seconds(start);
        share = (ThreadCpuSeconds() - cpu) / wall;
        state.SetIterationTime(wall);
        runs = swatches.Renderer().RunCount();
        application.reset();
    }
    std::filesystem::remove_all(directory);
    state.counters["gui_thread_cpu_share"] = share;
    state.counters["povray_runs"] = runs;
}

// From constructing the application to a shown, painted window whose
// visible rows show their swatches, all found in the cache; then until the
// library is read and the fill-in has walked it, and the longest the event
// loop was kept from the user meanwhile.
void BM_StartUpWarmSwatches(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const int count = int(state.range(0));
    const std::string directory = bench::ProgramDirectory("swatch-warm", count, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    {
        SwatchFill fill{SwatchCache(), SwatchRenderer::kDefaultSize, WorkingGamma()};
        if (fill.Run(VariedTexts(count), nullptr).rendered != count) {
            state.SkipWithError("the cache could not be filled");
            return;
        }
    }
    double fillIn = 0;
    double longest = 0;
    int runs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto application = std::make_unique<KelvaneApp>(directory);
        application->OpenMainWindow();
        MainWindow *window = application->mainWindow;
        if (!bench::WaitUntilExposed(window))
            state.SkipWithError("the window was not shown");
        kit::DrainMessages();
        QApplication::processEvents();
        state.SetIterationTime(bench::Seconds(start));

        // The rest of the library is read in the background, then the
        // fill-in walks it.
        const Clock::time_point shown = Clock::now();
        TextureSwatches &swatches = *window->Tree()->swatches;
        const auto pass = [&] {
            const Clock::time_point begin = Clock::now();
            QApplication::processEvents();
            longest = std::max(longest, bench::Seconds(begin));
        };
        while (application->Document().Reading())
            pass();
        window->Tree()->ReadAllTextures();  // nothing left to wait for: starts the fill-in
        while (swatches.FillingIn())
            pass();
        fillIn = std::max(fillIn, bench::Seconds(shown));
        runs = std::max(runs, swatches.Renderer().RunCount());
        if (int(application->Document().Textures().size()) != count)
            state.SkipWithError("the library was not loaded");
        application.reset();
    }
    std::filesystem::remove_all(directory);
    state.counters["fill_in_ms"] = fillIn * 1000;
    state.counters["longest_event_ms"] = longest * 1000;
    state.counters["povray_runs"] = runs;
}

}  // namespace

BENCHMARK(BM_SwatchesColdCache)
    ->Args({100, 2})
    ->Args({100, 0})
    ->Args({1000, 2})
    ->Args({1000, 0})
    ->Args({10000, 7})
    ->Args({10000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_TreeFillInCold)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartUpWarmSwatches)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DiagnosticsInit(-1, -1);
    QApplication application(argc, argv);
    setlocale(LC_NUMERIC, "C");
    if (argc == 4 && strcmp(argv[1], "--write-library") == 0) {
        const std::string directory = argv[2];
        std::vector<Texture *> textures;
        for (int i = 0; i < std::max(atoi(argv[3]), 0); ++i)
            textures.push_back(bench::VariedTexture(i));
        std::string error;
        const bool saved = TextureLibrary(directory + "/textures").Save(textures, nullptr, &error);
        for (Texture *texture : textures)
            delete texture;
        if (!saved)
            fprintf(stderr, "%s\n", error.c_str());
        return saved ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
