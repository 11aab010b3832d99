// The live preview: from an edit to the image of that edit painted, as a
// multiple of a bare POV-Ray run of the same scene measured here too; the
// GUI thread's longest stall while 100 live renders run (one edit per image,
// and a drag that edits faster than POV-Ray renders); and a soak of 1,000
// preview renders in one process, with resident memory and open file
// descriptors sampled every 100 runs. Run on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench/BenchSupport.h"
#include "bench/VariedTextures.h"
#include "edit/EditSession.h"
#include "edit/TextureField.h"
#include "render/WorkFolder.h"

namespace {

using bench::Clock;

// Bare runs of the preview's command line: the median time to POV-Ray's
// exit, and to its image file being complete (polled every 2 ms), in
// seconds.
struct BareRun {
    double exit = -1;
    double imageComplete = -1;
};

BareRun MeasureBareRun(const std::string &directory)
{
    const std::string image = directory + "/bare.png";
    const std::vector<std::string> arguments = bench::PreviewCommandLine(directory, image);
    std::vector<double> exits;
    std::vector<double> completes;
    for (int i = 0; i < 9; ++i) {
        std::filesystem::remove(image);
        const Clock::time_point start = Clock::now();
        const pid_t pid = bench::SpawnQuietly(arguments);
        if (pid <= 0)
            break;
        double complete = -1;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (complete < 0 && RenderJob::IsCompletePng(image))
                complete = bench::Seconds(start);
            usleep(2000);
        }
        exits.push_back(bench::Seconds(start));
        completes.push_back(complete < 0 ? exits.back() : complete);
    }
    BareRun run;
    if (exits.empty())
        return run;
    std::sort(exits.begin(), exits.end());
    std::sort(completes.begin(), completes.end());
    run.exit = exits[exits.size() / 2];
    run.imageComplete = completes[completes.size() / 2];
    return run;
}

// The program on a one-texture library, the texture current, nothing
// rendering.
class Program {
public:
    explicit Program(const std::string &directory) : application(std::make_unique<KelvaneApp>(directory))
    {
        application->OpenMainWindow();
        window = application->mainWindow;
        bench::WaitUntilExposed(window);
        kit::DrainMessages();
        while (application->Session()->Current() == nullptr || window->Previewing().Renderer().IsBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ~Program()
    {
        application.reset();
        kit::DrainMessages();
    }

    // One edit of the pigment's color, as the color editor makes it.
    void Edit(int i)
    {
        const float shade = float(i % 10) / 10;
        application->Session()->Set("Color", &InPigment<&Pigment::color1>, Color(shade, 0.5f, 1 - shade));
    }
    // Until the preview has shown the image of the last edit, painted.
    bool WaitForImage()
    {
        while (window->Previewing().Renderer().IsBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        return window->PreviewArea()->bitmap != nullptr;
    }

    std::unique_ptr<KelvaneApp> application;
    MainWindow *window = nullptr;
};

// The event loop's longest gap, from a timer that fires as often as the
// loop lets it, and the most CPU time the GUI thread spent within one gap:
// on a loaded machine a gap can also be the thread waiting for a core.
class StallMeter {
public:
    StallMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 gap = clock_.nsecsElapsed();
            const qint64 cpu = ThreadCpuNs();
            longest_ = std::max(longest_, gap);
            busiest_ = std::max(busiest_, cpu - cpu_);
            over16_ += gap > 16000000 ? 1 : 0;
            clock_.restart();
            cpu_ = cpu;
        });
        clock_.start();
        cpu_ = ThreadCpuNs();
        timer_.start();
    }
    double LongestMs() const { return double(longest_) / 1e6; }
    double BusiestMs() const { return double(busiest_) / 1e6; }
    int GapsOver16Ms() const { return over16_; }

private:
    static qint64 ThreadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 cpu_ = 0;
    qint64 longest_ = 0;
    qint64 busiest_ = 0;
    int over16_ = 0;
};

long ResidentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int Entries(const std::string &folder)
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        ++count;
    return count;
}

void BM_EditToImage(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const std::string directory = bench::ProgramDirectory("preview-latency", 1, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    const BareRun bareRun = MeasureBareRun(directory);
    const double bare = bareRun.exit;
    double total = 0;
    {
        Program program(directory);
        int i = 0;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            program.Edit(++i);
            if (!program.WaitForImage())
                state.SkipWithError("the render failed");
            const double seconds = bench::Seconds(start);
            state.SetIterationTime(seconds);
            total += seconds;
        }
    }
    std::filesystem::remove_all(directory);
    state.counters["bare_run_ms"] = bare * 1000;
    state.counters["bare_image_complete_ms"] = bareRun.imageComplete * 1000;
    state.counters["ratio_to_bare"] = bare > 0 ? total / double(state.iterations()) / bare : 0;
}

// range(0): 0 waits for each image before the next edit; otherwise the
// edits come every range(0) ms, as in a drag, and only the last image is
// waited for.
void BM_GuiStallDuringLiveRenders(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const std::string directory = bench::ProgramDirectory("preview-stall", 1, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    const int spacing = int(state.range(0));
    double longest = 0;
    double busiest = 0;
    int over16 = 0;
    int runs = 0;
    {
        Program program(directory);
        for (auto _ : state) {
            const int32_t runsBefore = program.window->Previewing().Renderer().RunsStarted();
            StallMeter meter;
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < 100; ++i) {
                program.Edit(i);
                if (spacing == 0) {
                    program.WaitForImage();
                } else {
                    const Clock::time_point next = start + std::chrono::milliseconds(spacing * (i + 1));
                    while (Clock::now() < next)
                        QApplication::processEvents(QEventLoop::AllEvents, 1);
                }
            }
            if (!program.WaitForImage())
                state.SkipWithError("the render failed");
            state.SetIterationTime(bench::Seconds(start));
            longest = std::max(longest, meter.LongestMs());
            busiest = std::max(busiest, meter.BusiestMs());
            over16 = meter.GapsOver16Ms();
            runs = program.window->Previewing().Renderer().RunsStarted() - runsBefore;
        }
    }
    std::filesystem::remove_all(directory);
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_busy_ms"] = busiest;
    state.counters["stalls_over_16ms"] = over16;
    state.counters["povray_runs"] = runs;
}

// 1,000 renders in one process: what it holds must not grow, and nothing
// may be left in the work folder, nor the work folder once the program has
// ended.
void BM_Soak(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const std::string directory = bench::ProgramDirectory("preview-soak", 1, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    const std::string ownFolder = WorkFolder::Base() + "/" + WorkFolder::NameFor(long(getpid()));
    std::vector<long> resident;
    std::vector<int> descriptors;
    int leftInJobFolder = -1;
    for (auto _ : state) {
        resident.clear();
        descriptors.clear();
        Program program(directory);
        const Clock::time_point start = Clock::now();
        for (int i = 1; i <= 1000; ++i) {
            // Render, not an edit: an edit would also grow the undo
            // history, which is kept on purpose.
            program.window->Previewing().Render();
            if (!program.WaitForImage()) {
                state.SkipWithError("a render failed");
                break;
            }
            if (i % 100 == 0) {
                resident.push_back(ResidentKiB());
                descriptors.push_back(Entries("/proc/self/fd"));
                fprintf(stderr, "run %4d: resident %6ld KiB, %3d open descriptors, %d entries in the work folder\n",
                        i, resident.back(), descriptors.back(), Entries(ownFolder));
            }
        }
        state.SetIterationTime(bench::Seconds(start));
        leftInJobFolder = Entries(ownFolder);
    }
    const bool workFolderGone = !std::filesystem::exists(ownFolder);
    std::filesystem::remove_all(directory);
    if (resident.empty())
        return;
    state.counters["resident_first_KiB"] = double(resident.front());
    state.counters["resident_last_KiB"] = double(resident.back());
    state.counters["fds_first"] = descriptors.front();
    state.counters["fds_last"] = descriptors.back();
    state.counters["left_in_work_folder"] = leftInJobFolder;
    state.counters["work_folder_gone_at_end"] = workFolderGone ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_EditToImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);
BENCHMARK(BM_GuiStallDuringLiveRenders)->Arg(0)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Soak)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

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
