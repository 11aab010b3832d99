// Editing a texture of 8 layers, each a patterned pigment blending a
// pigment map of three patterned pigments (each with its colour map), with
// items of the language (turbulence by axis, a wave form), as the window
// does it: the GUI thread's work of one step, from the user's event to the
// window painted again, for five kinds of step:
//
// - a key on the turbulence row of the fifth layer's pigment (each key one
//   step), with Live preview on, so the step's text, the preview's request,
//   the text panel and the swatches all follow;
// - a number typed into the fifth layer's ambient colour (the finish items);
// - Up and Down in the layer list (the stack reordered, every row's swatch
//   asked again);
// - a key on the turbulence row of the second entry of the fifth layer's
//   pigment map, opened from the map's strip;
// - Up and Down on that entry in the strip (the map reordered, its rows'
//   swatches asked again).
//
// The step's time is taken twice: handled (the session, its observers, the
// posted messages) and painted (the whole window painted again at once,
// QWidget::repaint, more than the dirty parts a real frame paints); and the
// GUI thread's CPU time in it, its own work apart from waits for a core.
// Steps come 20 ms apart, as a fast user's; a 1 ms timer meanwhile records
// the longest gap of the event loop, which holds whatever the steps left to
// timers (the swatches settling, the save, the preview's end). Figures are
// also given as ratios to the 16 ms goal.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <time.h>
#include <vector>

#include "bench/BenchSupport.h"
#include "edit/EditSession.h"
#include "editors/FinishEditor.h"
#include "editors/FinishItemsPanel.h"
#include "editors/BlendPanel.h"
#include "editors/EntryStrip.h"
#include "editors/LayerListPanel.h"
#include "editors/PartTrail.h"
#include "editors/PatternTablePanel.h"
#include "editors/PigmentEditor.h"
#include "kit/TextControl.h"
#include "settings/Settings.h"
#include "widgets/SliderField.h"

namespace {

using bench::Clock;

constexpr int kLayers = 8;
constexpr int kEntries = 3;
constexpr int kSteps = 150;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// A texture of marble under eight patterned layers, each partly clear.
Texture *MakeLayered(int)
{
    const PigmentType kinds[] = {PIGMENT_BOZO,    PIGMENT_WOOD,  PIGMENT_GRANITE, PIGMENT_AGATE,
                                 PIGMENT_LEOPARD, PIGMENT_ONION, PIGMENT_WRINKLES, PIGMENT_SPIRAL1};
    auto *texture = new Texture("Layered");
    texture->pigment->type = PIGMENT_MARBLE;
    texture->pigment->colorMap->AddColor(Color(0.9f, 0.8f, 0.6f), 0);
    texture->pigment->colorMap->AddColor(Color(0.3f, 0.2f, 0.1f), 1);
    for (int i = 0; i < kLayers; ++i) {
        auto layer = std::make_unique<Texture>();
        layer->pigment->type = kinds[i];
        // The pigment map: three patterned pigments, each with a four-stop
        // colour map, partly clear.
        EntryList<Pigment> &map = layer->pigment->extras.Edit().parts.pigments;
        for (int e = 0; e < kEntries; ++e) {
            Pigment &entry = map.Add(float(e) / float(kEntries - 1));
            entry.type = kinds[(i + e + 1) % kLayers];
            for (int stop = 0; stop < 4; ++stop)
                entry.colorMap->AddColor(Color(stop / 3.0f, 0.5f - 0.1f * float(e), 1 - stop / 3.0f, 0,
                                               stop % 2 ? 1.0f : 0.4f),
                                         stop / 3.0f);
            entry.turbulence = 0.2f + 0.1f * float(e);
            entry.scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.5f, 0.5f, 0.5f);
        }
        layer->pigment->turbulence = 0.3f + 0.05f * float(i);
        const float axes[3] = {0.2f, 0.4f, 0.1f * float(i)};
        layer->pigment->extras.Edit().items.Add("turbulence", axes, 3);
        layer->pigment->extras.Edit().items.Add("sine_wave", nullptr, 0);
        layer->pigment->scale = VectorXYZ(VECTOR_PIGMENT_SCALE, 0.3f, 0.3f, 0.3f);
        layer->finish->phong = 0.3f;
        texture->extras.Edit().layers.push_back(std::move(layer));
    }
    return texture;
}

struct Spread {
    double median = 0, p99 = 0, worst = 0;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return {};
    return {values[values.size() / 2], values[std::min(values.size() - 1, values.size() * 99 / 100)], values.back()};
}

void Key(QWidget *to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

// Runs the event loop for `ms`, the gaps of its 1 ms timer recorded.
void Idle(double ms, double *longestGap)
{
    Clock::time_point last = Clock::now();
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        *longestGap = std::max(*longestGap, MsSince(last));
        last = Clock::now();
    });
    tick.start();
    const Clock::time_point end = Clock::now() + std::chrono::microseconds(long(ms * 1000));
    while (Clock::now() < end)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    *longestGap = std::max(*longestGap, MsSince(last));
}

void BM_EditEightLayers(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const std::string directory = bench::ProgramDirectory("layers", 1, MakeLayered);
    bench::UseOwnSettings(directory);
    bench::QuietOutput quiet;
    auto application = std::make_unique<KelvaneApp>(directory);
    application->OpenMainWindow();
    MainWindow *window = application->mainWindow;
    window->ResizeTo(1400, 900);
    if (!bench::WaitUntilExposed(window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    kit::DrainMessages();
    EditSession *session = application->Session();
    Texture *texture = session->Library().front();
    session->Select(texture);
    session->SelectPart(PartPath::Layer(4));
    EditorHost &host = window->Editors();
    LayerListPanel *layers = host.Layers();
    // Live preview is on, as the settings have it by default.

    // The slider of the turbulence row in the editor shown. Our widget
    // classes have no meta-object of their own: findChildren cannot tell
    // them apart.
    const auto turbulenceSlider = [&]() -> QWidget * {
        for (QWidget *child : host.Shown()->findChildren<QWidget *>())
            if (auto *row = dynamic_cast<SliderField *>(child))
                if (row->isVisibleTo(window) && row->LabelView()->text() == "Turbulence")
                    return row->Slider();
        return nullptr;
    };
    QWidget *target = nullptr;
    QLineEdit *typed = nullptr;
    EntryStrip *strip = nullptr;
    if (kind == 0 || kind >= 3) {
        layers->partButtons[size_t(LayerListPanel::PartEditor::kPigment)]->click();
        kit::DrainMessages();
        target = turbulenceSlider();
        if (kind >= 3) {
            auto *pigment = dynamic_cast<PigmentEditor *>(host.Shown());
            strip = pigment != nullptr ? pigment->PatternView(pigment->currentType)->blend->strip : nullptr;
            target = strip != nullptr && strip->isVisibleTo(window) ? strip->upButton : nullptr;
            if (target != nullptr)
                strip->entries->setCurrentRow(1);
        }
        if (kind == 3 && target != nullptr) {
            strip->openButton->click();
            kit::DrainMessages();
            target = turbulenceSlider();
            if (session->CurrentPath() != PartPath::Layer(4).Then(PartPath::Kind::kPigmentEntry, 1))
                target = nullptr;
        }
    } else if (kind == 1) {
        layers->partButtons[size_t(LayerListPanel::PartEditor::kFinish)]->click();
        kit::DrainMessages();
        auto *finish = dynamic_cast<FinishEditor *>(host.Shown());
        const std::vector<kit::TextControl *> fields =
            finish != nullptr ? finish->itemsPanel->Fields("Ambient colour") : std::vector<kit::TextControl *>();
        typed = fields.empty() ? nullptr : fields[0]->LineEdit();
        target = typed;
    } else {
        // The layer list, as the texture row shows it.
        layers->partButtons[0]->click();
        kit::DrainMessages();
        for (QPushButton *step : host.Trail()->steps)
            if (step->text().contains("Layer")) {
                step->click();
                break;
            }
        kit::DrainMessages();
        target = layers->upButton;
    }
    if (target == nullptr || host.Shown() == nullptr) {
        state.SkipWithError("the control was not found");
        return;
    }

    std::vector<double> wall, cpu, handled;
    double longestGap = 0;
    Idle(500, &longestGap);  // the start's own work is not the edits'
    longestGap = 0;
    const size_t stepsBefore = session->UndoCount();
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step) {
            const Clock::time_point start = Clock::now();
            const double cpuStart = ThreadCpuMs();
            if (kind == 0 || kind == 3) {
                Key(target, step % 2 ? Qt::Key_Left : Qt::Key_Right);
            } else if (kind == 1) {
                typed->setFocus();
                typed->setText(QString::number(0.1 + 0.001 * step));
                Key(typed, Qt::Key_Return);
            } else if (kind == 2) {
                (step % 2 ? layers->downButton : layers->upButton)->click();
            } else {
                (step % 2 ? strip->downButton : strip->upButton)->click();
            }
            kit::DrainMessages();
            handled.push_back(MsSince(start));
            window->repaint();
            wall.push_back(MsSince(start));
            cpu.push_back(ThreadCpuMs() - cpuStart);
            Idle(20, &longestGap);
        }
    }
    const Spread w = SpreadOf(wall), c = SpreadOf(cpu), h = SpreadOf(handled);
    state.counters["steps"] = double(wall.size());
    // Steps on the undo stack: one per step when every step changed the texture.
    state.counters["undo_steps"] = double(session->UndoCount() - stepsBefore);
    state.counters["step_ms_median"] = w.median;
    state.counters["step_ms_p99"] = w.p99;
    state.counters["step_ms_worst"] = w.worst;
    // The step handled, before the window is painted.
    state.counters["handled_ms_median"] = h.median;
    state.counters["handled_ms_p99"] = h.p99;
    state.counters["cpu_ms_median"] = c.median;
    state.counters["cpu_ms_p99"] = c.p99;
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["p99_to_16ms"] = w.p99 / 16.0;
    application.reset();
    std::filesystem::remove_all(directory);
}

}  // namespace

BENCHMARK(BM_EditEightLayers)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench::RunWindowBenchmarks(argc, argv); }
