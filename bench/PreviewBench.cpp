// The live preview: from an edit to the image of that edit painted, at
// 96x96 and 512x512, as a multiple of a bare POV-Ray run of the same scene
// measured here too; the GUI thread's longest stall while 100 live renders
// run (one edit per image, and edits faster than POV-Ray renders); the
// images shown during a 10 s drag; the CPU used while the preview idles with
// its runs waiting at their gates; and a soak of 1,000 preview renders in
// one process, with resident memory and open file descriptors sampled every
// 100 runs. Run on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstring>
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
#include "render/RenderedImage.h"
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

BareRun MeasureBareRun(const std::string &directory, long width = 96, long height = 96)
{
    const std::string image = directory + "/bare.png";
    const std::vector<std::string> arguments = bench::PreviewCommandLine(directory, image, width, height);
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
            if (complete < 0 && RenderedImage::IsCompletePng(image))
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
// rendering, the preview at `width` x `height` with its runs waiting at
// their gates.
class Program {
public:
    explicit Program(const std::string &directory, long width = 96, long height = 96)
        : application(std::make_unique<KelvaneApp>(directory))
    {
        application->OpenMainWindow();
        window = application->mainWindow;
        bench::WaitUntilExposed(window);
        kit::DrainMessages();
        while (application->Session()->Current() == nullptr || window->Previewing().Renderer().IsBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window->Previewing().RenderSettings().SetWidth(width);
        window->Previewing().RenderSettings().SetHeight(height);
        window->Previewing().Render();
        WaitForImage();
        Idle(600);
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
    // Runs the event loop for `ms` milliseconds, sleeping while nothing
    // comes.
    static void Idle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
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

// range(0): the image's side. An edit comes as a user makes one, after a
// pause (0.6 s) in which the runs started for it reach their gates.
void BM_EditToImage(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const std::string directory = bench::ProgramDirectory("preview-latency", 1, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    const long side = long(state.range(0));
    const BareRun bareRun = MeasureBareRun(directory, side, side);
    const double bare = bareRun.exit;
    double total = 0;
    {
        Program program(directory, side, side);
        int i = 0;
        for (auto _ : state) {
            state.PauseTiming();
            Program::Idle(600);
            state.ResumeTiming();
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

// A continuous drag of 10 s: an edit every 16 ms, as a slider's thumb
// moves with the mouse. Counts the images the preview shows, the GUI
// thread's longest gap, and whether the last image is the last edit's.
void BM_Drag(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const std::string directory = bench::ProgramDirectory("preview-drag", 1, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    const BareRun bareRun = MeasureBareRun(directory);
    int images = 0;
    int renders = 0;
    double longest = 0;
    double busiest = 0;
    double afterRelease = 0;
    {
        Program program(directory);
        for (auto _ : state) {
            const int32_t rendersBefore = program.window->Previewing().Renderer().RunsStarted();
            qint64 shown = program.window->PreviewArea()->bitmap->cacheKey();
            const auto look = [&] {
                const QImage *bitmap = program.window->PreviewArea()->bitmap.get();
                if (bitmap != nullptr && bitmap->cacheKey() != shown) {
                    shown = bitmap->cacheKey();
                    ++images;
                }
            };
            StallMeter meter;
            const Clock::time_point start = Clock::now();
            for (int i = 0; Clock::now() - start < std::chrono::seconds(10); ++i) {
                program.Edit(i);
                const Clock::time_point next = start + std::chrono::milliseconds(16 * (i + 1));
                while (Clock::now() < next) {
                    QApplication::processEvents(QEventLoop::AllEvents, 1);
                    look();
                }
            }
            const Clock::time_point release = Clock::now();
            if (!program.WaitForImage())
                state.SkipWithError("the render failed");
            look();
            afterRelease = bench::Seconds(release);
            state.SetIterationTime(bench::Seconds(start));
            longest = std::max(longest, meter.LongestMs());
            busiest = std::max(busiest, meter.BusiestMs());
            renders = program.window->Previewing().Renderer().RunsStarted() - rendersBefore;
        }
    }
    std::filesystem::remove_all(directory);
    state.counters["images_shown"] = images;
    state.counters["renders"] = renders;
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_busy_ms"] = busiest;
    state.counters["last_image_after_release_ms"] = afterRelease * 1000;
    state.counters["bare_run_ms"] = bareRun.exit * 1000;
}

// CPU time of a process from /proc, in seconds; 0 when it is gone.
double ProcessCpuSeconds(pid_t pid)
{
    double seconds = 0;
    if (FILE *stat = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        char line[1024];
        if (fgets(line, sizeof line, stat) != nullptr) {
            const char *close = strrchr(line, ')');
            unsigned long user = 0;
            unsigned long system = 0;
            if (close != nullptr &&
                sscanf(close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) == 2)
                seconds = double(user + system) / double(sysconf(_SC_CLK_TCK));
        }
        fclose(stat);
    }
    return seconds;
}

// The children of this process: the runs waiting at their gates.
std::vector<pid_t> Children()
{
    std::vector<pid_t> children;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::FILE *file = fopen((entry.path().string() + "/children").c_str(), "r");
        if (file == nullptr)
            continue;
        long pid = 0;
        while (fscanf(file, "%ld", &pid) == 1)
            children.push_back(pid_t(pid));
        fclose(file);
    }
    return children;
}

// The program idles for 10 s with the preview's runs waiting: the CPU it
// and those runs use, as a share of one core.
void BM_IdleWithRunsWaiting(benchmark::State &state)
{
    bench::QuietOutput quiet;
    const std::string directory = bench::ProgramDirectory("preview-idle", 1, bench::VariedTexture);
    bench::UseOwnSettings(directory);
    double share = 0;
    size_t waiting = 0;
    {
        Program program(directory);
        for (auto _ : state) {
            const std::vector<pid_t> runs = Children();
            waiting = runs.size();
            const auto cpu = [&] {
                double seconds = ProcessCpuSeconds(getpid());
                for (pid_t run : runs)
                    seconds += ProcessCpuSeconds(run);
                return seconds;
            };
            const double before = cpu();
            const Clock::time_point start = Clock::now();
            Program::Idle(10000);
            const double wall = bench::Seconds(start);
            share = (cpu() - before) / wall;
            state.SetIterationTime(wall);
        }
    }
    std::filesystem::remove_all(directory);
    state.counters["cpu_share_of_a_core"] = share;
    state.counters["runs_waiting"] = double(waiting);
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

BENCHMARK(BM_EditToImage)->Arg(96)->Arg(512)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);
BENCHMARK(BM_Drag)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_IdleWithRunsWaiting)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_GuiStallDuringLiveRenders)->Arg(0)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Soak)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv) { return bench::RunWindowBenchmarks(argc, argv); }
