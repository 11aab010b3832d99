// How the program scales with the size of the library: for libraries of 1,
// 1,000, 10,000 and 100,000 textures, the time to a window that answers a
// key, the time until every texture is read, the peak resident size, the
// run's first save (which also writes the library's include file whole), a
// save after one more edit, and a quit with nothing left to save. Each is measured in
// fresh processes (this program started again for one run, as a user starts
// the real one) and, for the start-up, also in a warm loop inside one
// process. The report gives every figure as a ratio to the 1-texture one of
// the same run.
//
//   bench_LibraryScaleBench [largest size, default 100000] [fresh runs, default 3] [--keep]
//
// --keep leaves the generated program directories (/tmp/kelvane-bench-scale-<n>) in
// place, for profiling one start: bench_LibraryScaleBench --child <directory>
// <n> 0 1.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/KelvaneApp.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTextures.h"
#include "kit/Handler.h"
#include "kit/Diagnostics.h"
#include "edit/EditSession.h"
#include "edit/TextureField.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "ui/LibraryTreeView.h"
#include "ui/EditorHost.h"
#include "ui/LibraryCommands.h"
#include "ui/MainWindow.h"
#include "ui/PreviewController.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// A program directory with the staged scenes, its own settings and cache,
// and `count` textures.
std::string ProgramDirectory(int count)
{
    const std::string directory = bench::ProgramDirectory("scale-" + std::to_string(count), count,
                                                          [](int i) { return MakeBenchTexture(i).release(); });
    sync();
    return directory;
}

// Handles events until the window is on screen, then until a key pressed in
// it has been delivered: from there on the window answers the user.
class KeyWatch : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Shift)
            answered = true;
        return false;
    }
    bool answered = false;
};

bool WaitUntilAnswering(QWidget *window)
{
    if (!bench::WaitUntilExposed(window))
        return false;
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(60);
    KeyWatch watch;
    qApp->installEventFilter(&watch);
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    // A key that changes nothing, so that the start goes on as without one.
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    while (!watch.answered && Clock::now() < limit)
        QApplication::processEvents();
    qApp->removeEventFilter(&watch);
    return watch.answered;
}

// The peak resident size of this process's own memory (VmHWM). Not
// ru_maxrss: Linux carries that over an exec from the memory the process had
// before it, here the parent's (posix_spawn shares it until the exec), which
// holds the library it generated and saved.
double PeakResidentKiB()
{
    double kib = 0;
    if (FILE *status = fopen("/proc/self/status", "r")) {
        char line[256];
        while (fgets(line, sizeof line, status))
            if (sscanf(line, "VmHWM: %lf", &kib) == 1)
                break;
        fclose(status);
    }
    return kib;
}

struct Figures {
    double responsive = 0;  // ms to a window that answers a key
    double named = 0;       // ms until the tree shows every name
    double allRead = 0;     // ms until every texture is read
    double save = 0;        // ms of a save after one edit
    double quit = 0;        // ms from the quit to the application gone
    double peakMiB = 0;     // peak resident size of the process
    double firstSave = 0;   // ms of the run's first save, which also writes library.inc whole
};

// One start of the program in this process: up to a responsive window, every
// texture read, one edit saved, quit. False when something did not happen.
// Times are counted from `start`.
bool RunOnce(const std::string &directory, int count, bool all, Clock::time_point start, Figures *figures)
{
    auto application = std::make_unique<KelvaneApp>(directory);
    application->OpenMainWindow();
    MainWindow *window = application->mainWindow;
    if (!WaitUntilAnswering(window))
        return false;
    figures->responsive = MsSince(start);
    while (!window->Tree()->ShowsLibrary())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures->named = MsSince(start);
    while (!window->Tree()->ShowsEveryTexture())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures->allRead = MsSince(start);
    // Said here, so that a short count is told apart from the other failures.
    if (int(application->Document().Textures().size()) != count) {
        fprintf(stderr, "%zu of %d textures read\n", application->Document().Textures().size(), count);
        return false;
    }
    if (all) {
        // The first save reads every file for the include; the next ones
        // only what changed.
        for (double *figure : {&figures->firstSave, &figures->save}) {
            Texture *edited = application->Document().Textures()[application->Document().Textures().size() / 2];
            application->Session()->Select(edited);
            application->Session()->Set("Phong", &InFinish<&Finish::phong>, edited->finish->phong == 0.25f ? 0.5f : 0.25f);
            const Clock::time_point save = Clock::now();
            if (!application->SaveTextures())
                return false;
            *figure = MsSince(save);
        }
        const Clock::time_point quit = Clock::now();
        if (!window->QuitRequested())
            return false;
        kit::DrainMessages();
        application.reset();
        figures->quit = MsSince(quit);
        figures->peakMiB = PeakResidentKiB() / 1024.0;
    }
    return true;
}

// The child's side of a fresh run: one RunOnce counted from when the parent
// started it (the steady clock is the system's, the same in both), the
// figures on `fd`.
int RunChild(const std::string &directory, int count, Clock::time_point start, int fd)
{
    Figures figures;
    const bool ran = RunOnce(directory, count, true, start, &figures);
    dprintf(fd, "%d %f %f %f %f %f %f %f\n", ran ? 1 : 0, figures.responsive, figures.named, figures.allRead,
            figures.save, figures.quit, figures.peakMiB, figures.firstSave);
    return ran ? 0 : 1;
}

// A fresh process for one run.
bool RunFresh(const std::string &self, const std::string &directory, int count, Figures *figures)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const Clock::time_point start = Clock::now();
    const std::string countText = std::to_string(count), fdText = std::to_string(pipeFds[1]),
                      startText = std::to_string(start.time_since_epoch().count());
    std::vector<char *> argv = {const_cast<char *>(self.c_str()),      const_cast<char *>("--child"),
                                const_cast<char *>(directory.c_str()), const_cast<char *>(countText.c_str()),
                                const_cast<char *>(startText.c_str()), const_cast<char *>(fdText.c_str()),
                                nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    close(pipeFds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    int ran = 0;
    return sscanf(report.c_str(), "%d %lf %lf %lf %lf %lf %lf %lf", &ran, &figures->responsive, &figures->named,
                  &figures->allRead, &figures->save, &figures->quit, &figures->peakMiB, &figures->firstSave) == 8 &&
           ran == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    DiagnosticsInit(-1, -1);
    if (argc == 6 && std::string(argv[1]) == "--child") {
        const Clock::time_point start{Clock::duration(strtoll(argv[4], nullptr, 10))};
        setenv("XDG_CONFIG_HOME", (std::string(argv[2]) + "/settings").c_str(), 1);
        setenv("XDG_CACHE_HOME", (std::string(argv[2]) + "/cache").c_str(), 1);
        QApplication application(argc, argv);
        setlocale(LC_NUMERIC, "C");
        return RunChild(argv[2], atoi(argv[3]), start, atoi(argv[5]));
    }
    const int largest = argc > 1 ? atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const bool keep = argc > 3 && std::string(argv[3]) == "--keep";
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    setlocale(LC_NUMERIC, "C");

    struct Row {
        int count;
        Figures fresh, warm;
    };
    std::vector<Row> rows;
    for (int count = 1; count <= largest; count = count == 1 ? 1000 : count * 10) {
        const std::string directory = ProgramDirectory(count);
        Row row{count, {}, {}};
        std::vector<double> responsive, named, allRead, save, quit, peak, firstSave;
        for (int run = 0; run < runs; ++run) {
            Figures figures;
            if (!RunFresh(self, directory, count, &figures)) {
                fprintf(stderr, "a fresh run with %d textures failed\n", count);
                return 1;
            }
            responsive.push_back(figures.responsive);
            named.push_back(figures.named);
            allRead.push_back(figures.allRead);
            save.push_back(figures.save);
            quit.push_back(figures.quit);
            peak.push_back(figures.peakMiB);
            firstSave.push_back(figures.firstSave);
        }
        row.fresh = {Median(responsive), Median(named),  Median(allRead), Median(save),
                     Median(quit),       Median(peak),   Median(firstSave)};

        // The warm loop: one process, the application made again each time.
        {
            bench::UseOwnSettings(directory);
            setenv("XDG_CACHE_HOME", (directory + "/cache").c_str(), 1);
            responsive.clear();
            named.clear();
            allRead.clear();
            for (int run = 0; run < runs + 2; ++run) {
                Figures figures;
                if (!RunOnce(directory, count, false, Clock::now(), &figures)) {
                    fprintf(stderr, "a warm run with %d textures failed\n", count);
                    return 1;
                }
                if (run > 0) {  // the first pays for Qt's caches
                    responsive.push_back(figures.responsive);
                    named.push_back(figures.named);
                    allRead.push_back(figures.allRead);
                }
            }
            row.warm.responsive = Median(responsive);
            row.warm.named = Median(named);
            row.warm.allRead = Median(allRead);
        }
        rows.push_back(row);
        if (!keep)
            std::filesystem::remove_all(directory);
        fprintf(stderr, "%d textures done\n", count);
    }

    const Row &one = rows.front();
    auto cell = [](double value, double base, const char *unit) {
        char text[64];
        snprintf(text, sizeof text, "%.1f %s (%.2fx)", value, unit, base > 0 ? value / base : 0.0);
        return std::string(text);
    };
    printf("| textures | responsive, fresh | responsive, warm | names shown, fresh | names shown, warm | all read, "
           "fresh | peak resident | first save | save after one edit | quit |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row &row : rows)
        printf("| %d | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", row.count,
               cell(row.fresh.responsive, one.fresh.responsive, "ms").c_str(),
               cell(row.warm.responsive, one.warm.responsive, "ms").c_str(),
               cell(row.fresh.named, one.fresh.named, "ms").c_str(),
               cell(row.warm.named, one.warm.named, "ms").c_str(),
               cell(row.fresh.allRead, one.fresh.allRead, "ms").c_str(),
               cell(row.fresh.peakMiB, one.fresh.peakMiB, "MiB").c_str(),
               cell(row.fresh.firstSave, one.fresh.firstSave, "ms").c_str(),
               cell(row.fresh.save, one.fresh.save, "ms").c_str(), cell(row.fresh.quit, one.fresh.quit, "ms").c_str());
    return 0;
}
