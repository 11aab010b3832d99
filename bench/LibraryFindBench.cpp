// Finding textures in large libraries: for libraries of 1,000, 10,000 and
// 100,000 textures, the time of one key in the search field (from the key
// to the tree narrowed and painted again), and the frame time of the grid
// of swatches while it scrolls through the whole library.
//
//   bench_LibraryFindBench [largest size, default 100000]
//
// A key is sent to the field as a user's is; the window is then painted at
// once (QWidget::repaint), so a key's time is all the work it causes on the
// GUI thread. The keys type "e1234" (the first keeps every texture, the
// worst case), take it back with Backspace, and end with Escape, which gives
// the whole tree back; the same keys are typed again while the grid is
// shown, which the search narrows as well. A grid frame is one wheel step
// (a third of a cell row) or one page (a click in the scroll bar's trough),
// handled and painted, down to the end of the library; the swatches the
// cells ask for are rendered meanwhile by POV-Ray in the background, as in a
// real start with an empty cache. Each figure is also given as a ratio: a
// key to the 50 ms goal, a frame to the 16.7 ms of one frame at 60 Hz.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/BenchTextures.h"
#include "kit/TextControl.h"
#include "ui/LibraryPane.h"
#include "ui/LibraryTreeView.h"
#include "ui/SwatchGrid.h"

namespace {

using bench::Clock;

// The CPU time of this (the GUI) thread: what a frame costs apart from the
// waits for a core on a loaded machine.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Spread {
    double median = 0;
    double p99 = 0;
    double worst = 0;
};

Spread Of(std::vector<double> times)
{
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100], times.back()};
}

// One key into `target` and the window painted; its time in ms.
double Key(QWidget *window, QWidget *target, int key, const QString &text)
{
    const Clock::time_point start = Clock::now();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    kit::DrainMessages();
    window->repaint();
    return MsSince(start);
}

struct Figures {
    Spread key;        // every key
    Spread gridKey;    // every key while the grid is shown
    double first = 0;  // the first key, which keeps every texture
    double escape = 0;
    Spread frame;      // grid scrolling
    Spread frameCpu;   // the GUI thread's CPU time in those frames
    int frames = 0;
    int columns = 0;
};

bool Measure(int count, Figures *figures)
{
    const std::string directory =
        bench::ProgramDirectory("find-" + std::to_string(count), count,
                                [](int i) { return MakeBenchTexture(i).release(); });
    bench::UseOwnSettings(directory);
    auto application = std::make_unique<KelvaneApp>(directory);
    // The column as wide as a 1600-pixel window lets it be: six 96-pixel columns.
    application->UserSettings().Change([](StoredSettings &prefs) { prefs.libraryWidth = 700; });
    application->OpenMainWindow();
    MainWindow *window = application->mainWindow;
    window->ResizeTo(1600, 1000);
    if (!bench::WaitUntilExposed(window))
        return false;
    while (!window->Tree()->ShowsEveryTexture())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    kit::DrainMessages();

    LibraryPane *pane = window->Library();
    QLineEdit *field = pane->SearchField()->LineEdit();
    // The keys, in the tree and then in the grid.
    const QString typed = "e1234";
    auto typeAndClear = [&](double *first, double *escape) {
        pane->Find();
        std::vector<double> keys;
        for (int i = 0; i < typed.size(); ++i)
            keys.push_back(Key(window, field, typed[i].unicode(), typed.mid(i, 1)));
        *first = keys.front();
        for (int i = 0; i < typed.size(); ++i)
            keys.push_back(Key(window, field, Qt::Key_Backspace, QString()));
        Key(window, field, 'e', "e");
        *escape = Key(window, field, Qt::Key_Escape, QString());
        keys.push_back(*escape);
        return Of(keys);
    };
    figures->key = typeAndClear(&figures->first, &figures->escape);
    if (!pane->Search().empty())
        return false;

    pane->ShowGrid(true);
    SwatchGrid *grid = pane->Grid();
    double first = 0, escape = 0;
    figures->gridKey = typeAndClear(&first, &escape);
    grid->setFocus();
    window->repaint();
    std::vector<double> frames;
    std::vector<double> frameCpu;  // of the GUI thread
    grid->ScrollBar()->setValue(0);
    const QPointF inside(grid->width() / 2, grid->height() / 2);
    // Wheel steps through the first rows, then pages through all of it.
    for (int step = 0; step < 120; ++step) {
        const Clock::time_point start = Clock::now();
        const double cpu = ThreadCpuMs();
        QWheelEvent wheel(inside, grid->mapToGlobal(inside), QPoint(), QPoint(0, -40), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid, &wheel);
        window->repaint();
        frames.push_back(MsSince(start));
        frameCpu.push_back(ThreadCpuMs() - cpu);
        QApplication::processEvents();
    }
    QScrollBar *bar = grid->ScrollBar();
    while (bar->value() < bar->maximum()) {
        const Clock::time_point start = Clock::now();
        const double cpu = ThreadCpuMs();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        window->repaint();
        frames.push_back(MsSince(start));
        frameCpu.push_back(ThreadCpuMs() - cpu);
        QApplication::processEvents();
    }
    figures->frame = Of(frames);
    figures->frameCpu = Of(frameCpu);
    figures->columns = grid->Columns();
    figures->frames = int(frames.size());
    window->QuitRequested();
    kit::DrainMessages();
    application.reset();
    std::filesystem::remove_all(directory);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DiagnosticsInit(-1, -1);
    const int largest = argc > 1 ? atoi(argv[1]) : 100000;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    setlocale(LC_NUMERIC, "C");

    printf("%9s %12s %12s %12s %12s %10s %13s %13s %13s %7s %10s\n", "textures", "key median", "key worst",
           "first key", "Escape", "worst/50ms", "frame median", "frame p99", "frame worst", "frames", "p99/16.7");
    for (int count = 1000; count <= largest; count *= 10) {
        Figures figures;
        bool done = false;
        {
            bench::QuietOutput quiet;
            done = Measure(count, &figures);
        }
        if (!done) {
            fprintf(stderr, "the run with %d textures failed\n", count);
            return 1;
        }
        printf("%9d %9.2f ms %9.2f ms %9.2f ms %9.2f ms %10.3f %10.2f ms %10.2f ms %10.2f ms %7d %10.3f\n", count,
               figures.key.median, figures.key.worst, figures.first, figures.escape, figures.key.worst / 50,
               figures.frame.median, figures.frame.p99, figures.frame.worst, figures.frames,
               figures.frame.p99 / (1000.0 / 60));
        printf("          grid of %d columns; a key while the grid is shown: median %.2f ms, worst %.2f ms\n",
               figures.columns, figures.gridKey.median, figures.gridKey.worst);
        printf("          GUI thread's CPU time per frame: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n",
               figures.frameCpu.median, figures.frameCpu.p99, figures.frameCpu.worst);
        fflush(stdout);
    }
    return 0;
}
