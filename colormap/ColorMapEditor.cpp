/*
 * Edits the current pigment's color map by replacing it whole. Each change copies the held map,
 * alters the copy, sets selected_ to the index the stop ends up at, and passes the copy to Commit,
 * which applies one ColorMapEdit and redraws. The redraw runs from ShowModel through Select to
 * ShowSelected, so the controls are filled from the model and not from what the user did.
 * selected_ indexes the map's cells, which is why it must be right before Commit. group_ marks the
 * steps made since opening, for Cancel to withdraw.
 */
#include "colormap/ColorMapEditor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "widgets/ColorCell.h"
#include "widgets/GradientStrip.h"
#include "widgets/MapSpan.h"
#include "widgets/StripStops.h"
#include "edit/Stroke.h"
#include "edit/ColorMapEdit.h"
#include "editors/ColorPanel.h"
#include "editors/SectionEditor.h"
#include "kit/Button.h"
#include "kit/Desktop.h"
#include "model/Texture.h"
#include "widgets/FloatSlider.h"

namespace {

const int kCellWidth = 10;   // a cell's frame: 11 by 17 pixels
const int kCellHeight = 16;
// Two pixels stay free between cells that are 11 wide.
const int kCellStep = 13;

// A button for a layout: at least as large as its label needs.
kit::Button *NewButton(const char *name, const char *label, std::function<void()> action)
{
    auto *button = new kit::Button(kit::Rect(0, 0, 60, 24), name, label, nullptr, kit::kFollowLeft | kit::kFollowTop,
                                   kit::kWillDraw | kit::kNavigable);
    button->SetAction(std::move(action));
    float width = 0, height = 0;
    button->GetPreferredSize(&width, &height);
    // Kit sizes are one less than the pixels they cover, hence the 1 added: a preferred width of
    // 70.2 becomes 72 pixels. Short labels still get 64.
    button->setMinimumSize(std::max(64, int(std::ceil(width)) + 1), int(std::ceil(height)) + 1);
    return button;
}

// The colour the map gives at `pos`, read as the strip draws it.
Color ColorAt(const ColorMap &map, float pos)
{
    std::vector<const ColorMapCell *> cells;
    std::vector<float> positions;
    // Stops whose position is not a number take no part. Both lists grow together, so one index
    // from SpanAt serves for either.
    for (const ColorMapCell &cell : map.cells)
        if (!std::isnan(cell.pos)) {
            cells.push_back(&cell);
            positions.push_back(cell.pos);
        }
    if (cells.empty())
        return Color();
    const MapSpan span = SpanAt(positions, pos);
    const ColorMapCell &low = *cells[span.low];
    const ColorMapCell &high = *cells[span.high];
    // Two stops at one position would make the division below divide by zero; the high one's
    // colour stands for both.
    if (!(high.pos > low.pos))
        return high.color;
    // A map out of order can put the point outside the pair: the nearer end.
    const float f = std::clamp((pos - low.pos) / (high.pos - low.pos), 0.0f, 1.0f);
    // With red 0 at 0.2 and red 1 at 0.6, position 0.3 gives f = 0.25 and red 0.25. Filter and
    // transmit are mixed the same way as the colour channels.
    auto mix = [f](float a, float b) { return a + (b - a) * f; };
    const Color &a = low.color;
    const Color &b = high.color;
    return Color(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.filter, b.filter),
                 mix(a.transmit, b.transmit));
}

}  // namespace

ColorMapEditor::ColorMapEditor(kit::Rect frame, EditSession *session)
    : kit::Window(frame, "Color maps editor", kit::kTitledWindow,
                  kit::kNotClosable | kit::kNotZoomable | kit::kNotMinimizable),
      SessionClient(session)
{
    Watch(true);
    backgroundView = new kit::View(Bounds(), "", kit::kFollowAll, kit::kWillDraw | kit::kFrameEvents);
    backgroundView->SetViewColor(kit::PanelBackgroundColor());
    AddChild(backgroundView);
    auto *layout = new QVBoxLayout(backgroundView);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    // The kit views go into the view tree for their messages and into the
    // layout for their places; they follow nothing themselves.
    auto add = [this](auto *view) {
        backgroundView->AddChild(view);
        return view;
    };

    titleView = add(SectionEditor::NewTitleBand(kit::Rect(0, 0, 200, 36), "Color map"));
    titleView->setFixedHeight(26);
    titleView->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    layout->addWidget(titleView);

    strip = add(new GradientStrip(kit::Rect(0, 0, 200, 24 + GradientStrip::kMarkerHeight), true));
    strip->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    strip->setMinimumHeight(24 + GradientStrip::kMarkerHeight);
    strip->SetStopHandlers(GradientStrip::StopHandlers{
        [this](int index) { Select(index); },
        [this](int index, float pos, uint32_t stroke) {
            // MoveSelected works on selected_, so the dragged stop has to be the selected one
            // first. If the drag carries it past a neighbour, MoveSelected stores the new index.
            selected_ = index;
            MoveSelected(pos, stroke, "Move color stop");
        },
        [this](float pos) { AddStopAt(pos); },
    });
    layout->addWidget(strip);

    cellArea = new QScrollArea(backgroundView);
    cellArea->setFrameShape(QFrame::NoFrame);
    cellArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cellArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cellHolder_ = new kit::View(kit::Rect(0, 0, kCellWidth, kCellHeight + 2), "stop cells");
    cellArea->setWidget(cellHolder_);
    cellArea->setWidgetResizable(false);
    // Room for the scroll bar is kept even while none shows, so the rows below do not shift when
    // the cells outgrow the width.
    cellArea->setFixedHeight(kCellHeight + 3 + cellArea->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(cellArea);

    auto *stopRow = new QHBoxLayout();
    stopLabel = new QLabel(backgroundView);
    stopLabel->setObjectName(QStringLiteral("stop label"));
    stopRow->addWidget(stopLabel, 1);
    addButton = add(NewButton("add stop", "Add", [this] { AddStop(); }));
    deleteButton = add(NewButton("delete stop", "Delete", [this] { DeleteSelected(); }));
    reverseButton = add(NewButton("reverse map", "Reverse", [this] { Reverse(); }));
    for (kit::Button *button : {addButton, deleteButton, reverseButton})
        stopRow->addWidget(button);
    layout->addLayout(stopRow);

    positionRow = add(new FloatSlider(kit::Rect(0, 0, 240, 20), "Position", 60));
    positionRow->SetRange(0, 1);
    positionRow->SetKeyIncrementValue(0.005f);
    positionRow->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    positionRow->setMinimumHeight(positionRow->height());
    positionRow->SetChangeHandler(
        [this](uint32_t stroke) { MoveSelected(positionRow->GetValue(), stroke, "Color stop position"); });
    layout->addWidget(positionRow);

    colorEditor = add(new ColorPanel(kit::Rect(0, 0, 240, 150), ColorPanel::kEmbeddedEditor));
    colorEditor->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    // The panel lays its rows out by hand: it keeps the height they took.
    float rowsBottom = 0;
    for (int32_t i = 0; i < colorEditor->CountChildren(); i++)
        rowsBottom = std::max(rowsBottom, colorEditor->ChildAt(i)->Frame().bottom);
    colorEditor->setMinimumHeight(int(rowsBottom) + 2);
    colorEditor->SetChangeHandler([this](uint32_t stroke) { ColorRowChanged(stroke); });
    layout->addWidget(colorEditor);

    layout->addStretch(1);
    auto *closeRow = new QHBoxLayout();
    okButton = add(NewButton("ok button", "Ok", [this] { Hide(); }));
    cancelButton = add(NewButton("cancel button", "Cancel", [this] { Cancel(); }));
    closeRow->addStretch(1);
    for (kit::Button *button : {okButton, cancelButton})
        closeRow->addWidget(button);
    layout->addLayout(closeRow);
    okButton->MakeDefault(true);

    ShowSelected();
    // Reserves room for three-digit counts. This must come before the layout's minimum is
    // measured, since the label's text changes with the selection and the window is sized only
    // here.
    stopLabel->setMinimumWidth(stopLabel->fontMetrics().horizontalAdvance(QStringLiteral("Stop 256 of 256")));
    const QSize needed = layout->totalMinimumSize();
    setMinimumSize(needed);
    resize(std::max(width(), needed.width()), std::max(height(), needed.height()));
}

// Null when there is no pigment or the pigment has no map. The methods ask afresh each time
// instead of keeping the pointer, because the current part can change between two calls.
const ColorMap *ColorMapEditor::Map() const
{
    // The pigment of the part being edited: a texture's own or a map's entry.
    const Pigment *pigment = CurrentPigment();
    return pigment != nullptr ? pigment->colorMap.get() : nullptr;
}

void ColorMapEditor::Open()
{
    if (Map() == nullptr)
        return;
    if (IsHidden()) {
        // A new number starts a new session. Calling Open on a visible window keeps the old one,
        // so Cancel still reaches back to when it was first shown.
        group_ = NewStroke();
        selected_ = Map()->cells.empty() ? -1 : 0;
        // Show has to come before ShowModel, which returns at once while the window is hidden.
        Show();
        ShowModel();
    }
    activateWindow();
    raise();
}

void ColorMapEditor::Select(int index)
{
    const ColorMap *map = Map();
    const int count = map != nullptr ? int(map->cells.size()) : 0;
    // Takes any index: with five stops 7 becomes 4 and -1 becomes 0; an empty map gives -1.
    selected_ = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    strip->SetSelected(selected_);
    for (size_t i = 0; i < cells.size(); ++i)
        if (int(i) == selected_)
            cells[i]->SetValue(kit::kControlOn);
    // Relies on there being one cell per stop, which ShowModel sees to before it calls Select. The
    // margin of one step brings the neighbouring cell into view as well.
    if (selected_ >= 0)
        cellArea->ensureWidgetVisible(cells[size_t(selected_)], kCellStep, 0);
    ShowSelected();
}

void ColorMapEditor::ShowModel()
{
    // Hidden, it shows nothing: Open shows the map of its time.
    if (IsHidden())
        return;
    const ColorMap *map = Map();
    // With no map there is nothing to edit, so the window goes away until Open is called again.
    if (map == nullptr) {
        Hide();
        return;
    }
    // A layer has no name of its own: the texture's, and which layer.
    if (const Texture *texture = Session()->Current()) {
        std::string title = std::string("Color maps editor: ") + texture->name;
        for (const std::string &step : Session()->CurrentPath().Names(*texture))
            title += " \u203a " + step;
        SetTitle(title.c_str());
    }
    strip->SetStops(StripStops(*map));
    const size_t count = map->cells.size();
    // Cells are reused: only the difference in number is deleted or made, at the end of the row,
    // and the loop further down refills them all.
    while (cells.size() > count) {
        ColorCell *cell = cells.back();
        cells.pop_back();
        cellHolder_->RemoveChild(cell);
        delete cell;
    }
    while (cells.size() < count) {
        const int x = 2 + kCellStep * int(cells.size());
        auto *cell = new ColorCell(kit::Rect(float(x), 1, float(x + kCellWidth), float(1 + kCellHeight)));
        cell->SetAction([this, cell] { CellChosen(cell); });
        cellHolder_->AddChild(cell);
        // In Qt a child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
        cells.push_back(cell);
    }
    for (size_t i = 0; i < count; ++i) {
        cells[i]->SetPovColor(map->cells[i].color);
        cells[i]->SetPos(map->cells[i].pos);
    }
    // Three stops give a width of 43; the third cell covers pixels 28 to 38. An empty map leaves a
    // width of 4.
    cellHolder_->resize(std::max(int(count) * kCellStep + 4, 4), kCellHeight + 3);
    // Without a selection the first stop is taken as soon as there is one. Otherwise the old index
    // is kept and Select clamps it, as the map may have become shorter, for instance through an
    // undo.
    Select(selected_ < 0 && count > 0 ? 0 : selected_);
}

void ColorMapEditor::ShowSelected()
{
    const ColorMap *map = Map();
    const bool has = map != nullptr && selected_ >= 0 && selected_ < int(map->cells.size());
    const size_t count = map != nullptr ? map->cells.size() : 0;
    stopLabel->setText(has ? QStringLiteral("Stop %1 of %2").arg(selected_ + 1).arg(count)
                           : QStringLiteral("No stop"));
    positionRow->SetEnabled(has);
    colorEditor->setEnabled(has);
    // The three buttons are enabled under the same limits that the steps behind them check again,
    // as those can also be called without a button.
    deleteButton->SetEnabled(has && count > 1);
    addButton->SetEnabled(map != nullptr && count < ColorMap::kMaxWrittenCells);
    reverseButton->SetEnabled(count > 0);
    // With no stop selected the position and colour rows keep their last values, disabled.
    if (!has)
        return;
    const ColorMapCell &cell = map->cells[size_t(selected_)];
    positionRow->SetValue(cell.pos);
    colorEditor->SetPovColor(cell.color);
}

// The redraw follows whether or not a step was applied, so a control never keeps a value the model
// did not take. Steps from the buttons leave `stroke` at 0; the strip, the slider and the colour
// rows pass their own.
void ColorMapEditor::Commit(const char *name, const ColorMap &map, uint32_t stroke)
{
    if (Map() != nullptr)
        Apply(std::make_unique<ColorMapEdit>(name, Target(), map, stroke, group_));
    ShowModel();
}

void ColorMapEditor::AddStopAt(float pos)
{
    const ColorMap *held = Map();
    if (held == nullptr || !std::isfinite(pos))
        return;
    if (held->cells.size() >= ColorMap::kMaxWrittenCells) {
        kit::Beep();
        return;
    }
    ColorMap map = *held;
    size_t at = 0;
    // Passes every stop at or before `pos`: with stops at 0, 0.5, 0.5 and 1, a new one at 0.5 gets
    // index 3. Written as "not greater", the test also steps over positions that are not numbers.
    while (at < map.cells.size() && !(map.cells[at].pos > pos))
        ++at;
    // The colour is read from the held map, before the new stop is in it, so the gradient looks
    // the same until the stop is changed.
    map.cells.insert(map.cells.begin() + std::ptrdiff_t(at), ColorMapCell(ColorAt(*held, pos), pos));
    selected_ = int(at);
    Commit("Add color stop", map);
}

void ColorMapEditor::DeleteSelected()
{
    const ColorMap *held = Map();
    if (held == nullptr || held->cells.size() < 2 || selected_ < 0 || selected_ >= int(held->cells.size()))
        return;
    ColorMap map = *held;
    map.cells.erase(map.cells.begin() + selected_);
    // The index now names the stop that followed the deleted one. After deleting the last of five,
    // index 4, it becomes 3.
    selected_ = std::min(selected_, int(map.cells.size()) - 1);
    Commit("Delete color stop", map);
}

void ColorMapEditor::MoveSelected(float pos, uint32_t stroke, const char *name)
{
    const ColorMap *held = Map();
    // A position that is not a number would compare false in both loops below and leave the stop
    // out of order, so it is refused.
    if (held == nullptr || selected_ < 0 || selected_ >= int(held->cells.size()) || std::isnan(pos))
        return;
    ColorMap map = *held;
    std::vector<ColorMapCell> &c = map.cells;
    size_t at = size_t(selected_);
    c[at].pos = pos;
    // Moves the stop by swapping neighbours. With stops at 0, 0.3, 0.6 and 1, moving the second to
    // 0.8 swaps it once, with 0.6, and it ends at index 2. The comparisons are strict, so it does
    // not pass a stop at the same position.
    while (at > 0 && c[at - 1].pos > pos) {
        std::swap(c[at - 1], c[at]);
        --at;
    }
    while (at + 1 < c.size() && c[at + 1].pos < pos) {
        std::swap(c[at + 1], c[at]);
        ++at;
    }
    selected_ = int(at);
    Commit(name, map, stroke);
}

void ColorMapEditor::Reverse()
{
    const ColorMap *held = Map();
    if (held == nullptr || held->cells.empty())
        return;
    ColorMap map;
    // Walking backwards while mirroring keeps ascending order: 0, 0.25, 1 becomes 0, 0.75, 1.
    for (auto cell = held->cells.rbegin(); cell != held->cells.rend(); ++cell)
        map.cells.emplace_back(cell->color, 1 - cell->pos);
    // Keeps the same stop selected: index 1 of five becomes 3.
    if (selected_ >= 0)
        selected_ = int(map.cells.size()) - 1 - selected_;
    Commit("Reverse color map", map);
}

void ColorMapEditor::CellChosen(const ColorCell *cell)
{
    // The action holds the cell itself and no index; its place in `cells` is the index of its
    // stop.
    const auto found = std::find(cells.begin(), cells.end(), cell);
    if (found != cells.end())
        Select(int(found - cells.begin()));
    // A secondary click crossed the cell out: stops are never out of use.
    ShowModel();
}

void ColorMapEditor::AddStop()
{
    const ColorMap *held = Map();
    if (held == nullptr)
        return;
    // Halfway to the next stop, or to the previous one from the last.
    float at = 0.5f;
    const std::vector<ColorMapCell> &c = held->cells;
    // Stops at 0.2 and 0.6 with the first selected give 0.4. A lone stop goes halfway to the
    // farther end: 0.3 gives 0.65, 0.8 gives 0.4. With nothing selected the new stop goes to 0.5.
    if (selected_ >= 0 && selected_ < int(c.size())) {
        const size_t s = size_t(selected_);
        if (s + 1 < c.size())
            at = (c[s].pos + c[s + 1].pos) / 2;
        else if (s > 0)
            at = (c[s - 1].pos + c[s].pos) / 2;
        else
            at = c[s].pos < 0.5f ? (c[s].pos + 1) / 2 : c[s].pos / 2;
    }
    AddStopAt(at);
}

void ColorMapEditor::ColorRowChanged(uint32_t stroke)
{
    const ColorMap *held = Map();
    if (held == nullptr || selected_ < 0 || selected_ >= int(held->cells.size()))
        return;
    ColorMap map = *held;
    // Only the colour changes, so the order and selected_ stay valid.
    map.cells[size_t(selected_)].color = colorEditor->GetPovColor();
    Commit("Color", map, stroke);
}

void ColorMapEditor::Cancel()
{
    const uint32_t group = group_;
    // Hidden first, so a ShowModel call made while steps are withdrawn returns at once.
    Hide();
    // Group 0 means no session is open, as after an earlier Cancel; then nothing is withdrawn.
    if (Session() != nullptr && group != 0)
        Session()->Withdraw([group](const Edit &edit) {
            // Picks color map steps of this session alone; steps of other kinds, made in between,
            // do not match.
            const auto *step = dynamic_cast<const ColorMapEdit *>(&edit);
            return step != nullptr && step->Group() == group;
        });
    group_ = 0;
}

void ColorMapEditor::keyPressEvent(QKeyEvent *event)
{
    // Qt flags keys of the numeric keypad with a modifier; dropping it lets the keypad's Delete
    // count as a plain one.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        event->accept();
        Cancel();
        return;
    }
    // In a text field Delete belongs to the text, so the event goes on to the base class.
    if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier &&
        qobject_cast<QLineEdit *>(QApplication::focusWidget()) == nullptr) {
        event->accept();
        DeleteSelected();
        return;
    }
    kit::Window::keyPressEvent(event);
}
