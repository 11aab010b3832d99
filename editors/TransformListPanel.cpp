/*
 * Shows a level's transformation steps as a list and edits them through the session. SetLevel
 * picks the list; ShowModel rebuilds the rows from it, and ShowChosen fits the buttons, the three
 * fields or the warp controls to the current row. The buttons, fields and warp controls change the
 * list alike: copy what Held returns, alter the copy, and pass it to Change with the row to choose
 * afterwards. Rows and steps share their index, so the current row is also the index into the
 * model's steps.
 */
#include "editors/TransformListPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "edit/SetFieldEdit.h"
#include "kit/FieldEvents.h"
#include "editors/WarpControls.h"
#include "kit/TextControl.h"
#include "widgets/FloatSlider.h"

namespace {

// These three tables are indexed by TransformList::Kind and must keep its order. Warps have no
// entry here, so StepText handles them before it looks a word up.
const char *const kKindWords[] = {"rotate", "scale", "translate", "matrix"};
const char *const kAddNames[] = {"Add rotate", "Add scale", "Add translate", "Add matrix"};
const char *const kStepNames[] = {"Rotate", "Scale", "Translate", "Matrix"};

std::string StepText(const TransformList::Step &step)
{
    if (step.kind == TransformList::kMatrix)
        return "matrix";
    if (step.kind == TransformList::kWarp) {
        // As written, or the warp and why nothing is.
        std::string text = step.warp.Text(0);
        if (!text.empty())
            return text.substr(0, text.size() - 1);
        // A warp without a kind gets an empty word, since a null pointer must not be joined to a
        // std::string.
        const char *kind = step.warp.Kind() != nullptr ? step.warp.Kind()->keyword : "";
        return std::string("warp { ") + kind + " } (not written: " + step.warp.Problem() + ")";
    }
    return std::string(kKindWords[step.kind]) + " <" + FloatSlider::FormatValue(step.values[0]) + ", " +
           FloatSlider::FormatValue(step.values[1]) + ", " + FloatSlider::FormatValue(step.values[2]) + ">";
}

}  // namespace

TransformListPanel::TransformListPanel(kit::Rect frame, EditSession *session)
    : kit::View(frame, "transform list", kit::kFollowAll, kit::kWillDraw), SessionClient(session)
{
    SetViewColor(kit::PanelBackgroundColor());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Then, in this order:"), this));
    steps = new QListWidget(this);
    steps->setObjectName(QStringLiteral("transform steps"));
    layout->addWidget(steps, 1);

    auto *buttons = new QHBoxLayout();
    addButton = new QPushButton(QStringLiteral("Add"), this);
    upButton = new QPushButton(QStringLiteral("Up"), this);
    downButton = new QPushButton(QStringLiteral("Down"), this);
    deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    warpButton = new QPushButton(QStringLiteral("Warp"), this);
    warpButton->setToolTip(QStringLiteral("Add warp"));
    warpMenu = new QMenu(warpButton);
    size_t count = 0;
    const PovLanguage::Pattern *warps = PovLanguage::Warps(&count);
    for (size_t i = 0; i < count; ++i) {
        // The lambda below keeps this pointer for as long as the menu lives, so it points into the
        // language table and not at a loop variable.
        const PovLanguage::Pattern *kind = &warps[i];
        connect(warpMenu->addAction(QString::fromUtf8(kind->menuName)), &QAction::triggered, this,
                [this, kind] { AddWarp(kind); });
    }
    warpButton->setMenu(warpMenu);
    for (QPushButton *button : {addButton, warpButton, upButton, downButton, deleteButton})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(addButton, &QPushButton::clicked, this, [this] { Add(); });
    connect(upButton, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { Move(1); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { Delete(); });
    // Fires for the user's choice and for Change's setCurrentRow; ShowModel blocks it and calls
    // ShowChosen itself.
    connect(steps, &QListWidget::currentRowChanged, this, [this] { ShowChosen(); });

    auto *values = new QHBoxLayout();
    const char *names[] = {"step x", "step y", "step z"};
    for (int i = 0; i < 3; ++i) {
        fields[i] = new kit::TextControl(kit::Rect(0, 0, 60, 20), names[i], "", "0", nullptr);
        fields[i]->SetAction([this, i] { ValueTyped(size_t(i)); });
        fields[i]->SetDivider(0);
        // The layout places them, not the kit's resizing rules.
        fields[i]->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
        fields[i]->setMinimumHeight(fields[i]->height());
        fields[i]->setMinimumWidth(fields[i]->LineEdit()->fontMetrics().horizontalAdvance("-0.000") + 12);
        kit::LeaveUndoKeysToWindow(fields[i]->LineEdit());
        AddChild(fields[i]);
        values->addWidget(fields[i], 1);
    }
    layout->addLayout(values);

    // A warp's controls scroll where the panel is short.
    warpArea_ = new QScrollArea(this);
    warpArea_->setFrameShape(QFrame::NoFrame);
    warpArea_->setWidgetResizable(true);
    warpArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    warpArea_->setVisible(false);
    layout->addWidget(warpArea_, 2);
}

TransformListPanel::~TransformListPanel() = default;

// `adds` has to be a vector kind, because Add builds its step with AddVector. The chosen row is
// kept as a number, so a switch to another level stays on that row if the new list is long enough.
void TransformListPanel::SetLevel(Field<TransformList> list, TransformList::Kind adds, bool takesWarps)
{
    list_ = list;
    adds_ = adds;
    warpButton->setVisible(takesWarps);
    // Short, so the row of buttons fits the narrowest window; the tip says what.
    addButton->setToolTip(QString::fromUtf8(kAddNames[adds]));
    ShowModel();
}

void TransformListPanel::AttachedToWindow()
{
    kit::View::AttachedToWindow();
    Watch(true);
    ShowModel();
}

void TransformListPanel::DetachedFromWindow()
{
    Watch(false);
    kit::View::DetachedFromWindow();
}

const TransformList *TransformListPanel::Held() const
{
    return list_.In(CurrentAt());
}

void TransformListPanel::ShowModel()
{
    // Read first, because clear() drops the current row. Row 2 becomes row 1 when only two steps
    // are left, and an empty list ends with -1, no row.
    const int chosen = steps->currentRow();
    // Without the blocker clear() would report the loss of the row, and ShowChosen would delete
    // the warp controls, perhaps in the middle of the drag that caused this refresh.
    const QSignalBlocker quiet(steps);
    steps->clear();
    if (const TransformList *held = Held())
        for (const TransformList::Step &step : held->steps)
            steps->addItem(QString::fromStdString(StepText(step)));
    // The row chosen stays; without one, the last (the one added last).
    steps->setCurrentRow(chosen >= 0 ? std::min(chosen, steps->count() - 1) : steps->count() - 1);
    ShowChosen();
}

void TransformListPanel::ShowChosen()
{
    const TransformList *held = Held();
    const int row = steps->currentRow();
    // Null when there is no list or no row; the fields and the warp area are then hidden.
    const TransformList::Step *step =
        held != nullptr && row >= 0 && size_t(row) < held->steps.size() ? &held->steps[size_t(row)] : nullptr;
    const bool vector = step != nullptr && step->kind != TransformList::kMatrix && step->kind != TransformList::kWarp;
    const bool warp = step != nullptr && step->kind == TransformList::kWarp;
    // The controls are made again only for another kind of warp, so that a
    // drag keeps its row.
    if (warp && (warpControls == nullptr || warpControls->Kind() != step->warp.Kind())) {
        warpControls = new WarpControls(step->warp.Kind(), [this](const Warp &changed, const std::string &name,
                                                                  uint32_t stroke) { WarpChanged(changed, name, stroke); });
        // takeWidget gives the ownership of the old controls back, so they are deleted here; the
        // first time there are none, and deleting null does nothing. setWidget then makes the
        // scroll area own the new ones.
        delete warpArea_->takeWidget();
        warpArea_->setWidget(warpControls);
    } else if (!warp && warpControls != nullptr) {
        delete warpArea_->takeWidget();
        warpControls = nullptr;
    }
    if (warp)
        warpControls->Show(step->warp);
    warpArea_->setVisible(warp);
    for (int i = 0; i < 3; ++i) {
        fields[i]->setVisible(vector);
        if (vector)
            fields[i]->SetText(FloatSlider::FormatValue(step->values[size_t(i)]).c_str());
    }
    upButton->setEnabled(row > 0);
    downButton->setEnabled(row >= 0 && row + 1 < steps->count());
    deleteButton->setEnabled(row >= 0);
    addButton->setEnabled(held != nullptr);
    warpButton->setEnabled(held != nullptr);
}

void TransformListPanel::Change(const char *name, TransformList list, int chosen, uint32_t stroke)
{
    if (Held() == nullptr)
        return;
    // The callers pass string literals, or a name kept in names_, because the step keeps the
    // pointer.
    Apply(std::make_unique<SetFieldEdit<TransformList>>(name, Target(), list_, std::move(list), stroke));
    // The rows are rebuilt from the stored list before the choice is made; only then does `chosen`
    // name a row that exists, such as that of a step just added.
    ShowModel();
    steps->setCurrentRow(chosen);
}

void TransformListPanel::Add()
{
    const TransformList *held = Held();
    if (held == nullptr)
        return;
    TransformList list = *held;
    // What changes nothing, to start from.
    const float start = adds_ == TransformList::kScale ? 1.0f : 0.0f;
    list.AddVector(adds_, start, start, start);
    // The new step is the last one; its index has to be taken before the list is moved away.
    const int added = int(list.steps.size()) - 1;
    Change(kAddNames[adds_], std::move(list), added);
}

void TransformListPanel::AddWarp(const PovLanguage::Pattern *kind)
{
    const TransformList *held = Held();
    if (held == nullptr || kind == nullptr)
        return;
    TransformList list = *held;
    Warp warp(kind);
    // A repeat needs an axis: x, one unit wide, to start from.
    if (!warp.Problem().empty() && std::string(kind->keyword) == "repeat")
        warp.values[0] = 1;
    list.AddWarp(warp);
    const int added = int(list.steps.size()) - 1;
    Change("Add warp", std::move(list), added);
}

void TransformListPanel::WarpChanged(const Warp &warp, const std::string &name, uint32_t stroke)
{
    const TransformList *held = Held();
    // The controls report a change without saying which step it belongs to, so the current row
    // decides, and it must still be a warp.
    const int row = steps->currentRow();
    if (held == nullptr || row < 0 || size_t(row) >= held->steps.size() ||
        held->steps[size_t(row)].kind != TransformList::kWarp)
        return;
    TransformList list = *held;
    list.steps[size_t(row)].warp = warp;
    // A std::set does not move its strings, so the pointer stays good as more names come in, and a
    // name used before gives back the same address. `stroke` is passed on unchanged to the edit.
    Change(names_.insert(name).first->c_str(), std::move(list), row, stroke);
}

// The buttons pass -1 or 1, so neighbours change places and the moved step stays chosen: Down on
// row 0 swaps steps 0 and 1 and chooses row 1.
void TransformListPanel::Move(int by)
{
    const TransformList *held = Held();
    const int row = steps->currentRow();
    if (held == nullptr || row < 0 || row + by < 0 || size_t(row + by) >= held->steps.size())
        return;
    TransformList list = *held;
    std::swap(list.steps[size_t(row)], list.steps[size_t(row + by)]);
    Change("Move transformation", std::move(list), row + by);
}

void TransformListPanel::Delete()
{
    const TransformList *held = Held();
    const int row = steps->currentRow();
    if (held == nullptr || row < 0 || size_t(row) >= held->steps.size())
        return;
    TransformList list = *held;
    list.steps.erase(list.steps.begin() + row);
    // After the last of three steps is gone row 1 is chosen; after the only one, -1 leaves no row
    // chosen.
    const int chosen = std::min(row, int(list.steps.size()) - 1);
    Change("Delete transformation", std::move(list), chosen);
}

void TransformListPanel::ValueTyped(size_t axis)
{
    const TransformList *held = Held();
    const int row = steps->currentRow();
    if (held == nullptr || row < 0 || size_t(row) >= held->steps.size())
        return;
    kit::TextControl *field = fields[axis];
    TransformList list = *held;
    TransformList::Step &step = list.steps[size_t(row)];
    float typed = 0;
    // POV-Ray takes a scale of 0 as 1 and warns, as the vector fields say.
    if (!FloatSlider::ParseValue(field->Text(), &typed) || (typed == 0 && step.kind == TransformList::kScale)) {
        // `typed` may still hold its starting 0 when the text was no number, so a second parse
        // tells a real 0 from bad text and picks the message.
        const std::string why = typed == 0 && FloatSlider::ParseValue(field->Text(), &typed)
                                    ? "POV-Ray takes a scale of 0 as 1: give another factor."
                                    : "\"" + std::string(field->Text()) + "\" is not a number POV-Ray can take.";
        field->SetText(FloatSlider::FormatValue(step.values[axis]).c_str());
        kit::ShowRefusal(field->LineEdit(), why);
        return;
    }
    step.values[axis] = typed;
    Change(kStepNames[step.kind], std::move(list), row);
}
