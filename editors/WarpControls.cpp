/*
 * Turns one warp kind's item table into a column of controls and ties them to a single warp value,
 * shown_. The constructor makes one Control per item, in item order. A slider or check box edit
 * goes straight to Change, a vector component through FieldTyped first. Change tries the edit on a
 * copy of shown_, then either puts shown_ back on display or hands the copy to the handler. Only
 * Show replaces shown_, so until the owner calls it with the new warp, the next edit still starts
 * from the old values.
 */
#include "editors/WarpControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "editors/PatternPanel.h"
#include "editors/PatternTablePanel.h"
#include "kit/FieldEvents.h"
#include "kit/TextControl.h"
#include "widgets/FloatSlider.h"
#include "widgets/IntSlider.h"

namespace {

// What the values a warp writes bare are, in the table's order.
struct BareNames {
    const char *warp;
    const char *names[2];
};
const BareNames kBareNames[] = {
    {"turbulence", {"Amount", nullptr}},
    {"repeat", {"Direction", nullptr}},
    {"black_hole", {"Centre", "Radius"}},
    {"planar", {"Normal", "Distance"}},
};

// Clamps while still in double, because narrowing a double beyond float's range is undefined: a
// limit of 1e300 becomes FLT_MAX.
float Bound(double value) { return float(std::clamp(value, double(-FLT_MAX), double(FLT_MAX))); }
// Both int limits are exact in double, so the cast stays in range; a fraction is cut toward zero,
// 2.7 giving 2.
int32_t Count(double value) { return int32_t(std::clamp(value, double(INT_MIN), double(INT_MAX))); }

}  // namespace

// An item with a keyword is named by it; a bare one is looked up by warp and position, so a bare
// item 1 of black_hole is "Radius". The index must be below kind.items.count, which is not checked
// here.
std::string WarpControls::LabelOf(const PovLanguage::Pattern &kind, size_t index)
{
    const PovLanguage::Item &item = kind.items.first[index];
    if (item.keyword[0] != '\0')
        return PatternTablePanel::LabelOf(item.keyword);
    for (const BareNames &bare : kBareNames)
        if (std::strcmp(bare.warp, kind.keyword) == 0 && index < 2 && bare.names[index] != nullptr)
            return bare.names[index];
    return "Value";
}

WarpControls::WarpControls(const PovLanguage::Pattern *kind, ChangeHandler changed)
    : kit::View(kit::Rect(0, 0, 200, 100), "warp controls", kit::kFollowAll, kit::kWillDraw), kind_(kind),
      changed_(std::move(changed)), shown_(kind)
{
    SetViewColor(kit::PanelBackgroundColor());
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    // Without a kind there are no controls, so Change and FieldTyped, which read kind_, are never
    // reached.
    if (kind_ == nullptr)
        return;
    std::vector<const char *> names;
    for (size_t i = 0; i < kind_->items.count; ++i) {
        // The pointer stays good as labels_ grows because a deque does not move its elements on
        // push_back; a vector could, and short strings would move with it.
        labels_.push_back(LabelOf(*kind_, i));
        names.push_back(labels_.back().c_str());
    }
    const int32_t divider = FittingDivider(names, 65);

    int gridRow = 0;
    auto addRow = [&](QWidget *row) {
        if (auto *view = dynamic_cast<kit::View *>(row))
            view->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
        row->setMinimumHeight(row->height());
        row->setMinimumWidth(160);
        grid->addWidget(row, gridRow++, 0);
    };
    for (size_t i = 0; i < kind_->items.count; ++i) {
        const PovLanguage::Item &item = kind_->items.first[i];
        // The handlers capture this index, not a reference, since controls_ may reallocate while
        // it fills. It is right only because each pass ends by pushing exactly one Control.
        const size_t index = controls_.size();
        Control control;
        control.item = i;
        control.label = labels_[i];
        const char *name = labels_[i].c_str();
        switch (item.type) {
        case PovLanguage::Value::kInteger: {
            auto *row = new IntSlider(kit::Rect(0, 0, 200, 20), name, Count(item.sliderLow), Count(item.sliderHigh),
                                      divider);
            // Here SetRange takes the table's low and high, the slider ends having gone to the
            // constructor; in the float row SetRange takes the slider ends.
            row->SetRange(Count(item.low), Count(item.high));
            row->SetChangeHandler([this, index, row](uint32_t stroke) {
                const float value = float(row->GetValue());
                Change(controls_[index], &value, stroke);
            });
            control.row = row;
            addRow(row);
            break;
        }
        case PovLanguage::Value::kFlag: {
            auto *box = new QCheckBox(QString::fromStdString(control.label));
            box->setObjectName(QString::fromStdString(control.label));
            // clicked fires for the user only; toggled would also fire when Show calls setChecked,
            // and display would then count as a change.
            connect(box, &QCheckBox::clicked, this, [this, index](bool on) {
                const float value = on ? 1.0f : 0.0f;
                Change(controls_[index], &value, 0);
            });
            control.flag = box;
            grid->addWidget(box, gridRow++, 0);
            break;
        }
        case PovLanguage::Value::kVector: {
            // The label on a line of its own and the fields under it, so
            // that three numbers fit a narrow panel whole.
            grid->addWidget(new QLabel(QString::fromStdString(control.label)), gridRow++, 0);
            auto *line = new QWidget();
            auto *fields = new QHBoxLayout(line);
            fields->setContentsMargins(0, 0, 0, 0);
            for (int32_t f = 0; f < 3; ++f) {
                auto *field = new kit::TextControl(kit::Rect(0, 0, 60, 20), name, "", "0", nullptr);
                field->SetAction([this, index, field] { FieldTyped(controls_[index], field); });
                field->SetDivider(0);
                field->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
                field->setMinimumHeight(field->height());
                field->setMinimumWidth(field->LineEdit()->fontMetrics().horizontalAdvance("-0.000") + 12);
                kit::LeaveUndoKeysToWindow(field->LineEdit());
                AddChild(field);
                fields->addWidget(field, 1);
                control.fields.push_back(field);
            }
            grid->addWidget(line, gridRow++, 0);
            break;
        }
        default: {
            auto *row = new FloatSlider(kit::Rect(0, 0, 200, 20), name, divider);
            row->SetRange(Bound(item.sliderLow), Bound(item.sliderHigh));
            row->SetAcceptedRange(Bound(item.low), Bound(item.high));
            // A key press moves a 200th of the slider's range: 0.05 on one from -5 to 5.
            row->SetKeyIncrementValue(float(item.sliderHigh - item.sliderLow) / 200);
            row->SetChangeHandler([this, index, row](uint32_t stroke) {
                const float value = row->GetValue();
                Change(controls_[index], &value, stroke);
            });
            control.row = row;
            addRow(row);
            break;
        }
        }
        controls_.push_back(std::move(control));
    }
    // gridRow is now the first empty row; giving it all the stretch keeps the controls packed at
    // the top.
    grid->setRowStretch(gridRow, 1);
}

WarpControls::~WarpControls() = default;

void WarpControls::Show(const Warp &warp)
{
    // The offsets below follow kind_'s items, so a warp of another kind is ignored and the display
    // stays.
    if (warp.Kind() != kind_)
        return;
    shown_ = warp;
    for (const Control &control : controls_) {
        const float *values = warp.values.data() + warp.Offset(control.item);
        // For a flag or a vector, row is null and both casts fail, leaving the value to the code
        // below.
        if (auto *row = dynamic_cast<FloatSlider *>(control.row))
            row->SetValue(values[0]);
        else if (auto *count = dynamic_cast<IntSlider *>(control.row))
            count->SetValue(int32_t(std::lround(values[0])));
        if (control.flag != nullptr)
            control.flag->setChecked(values[0] != 0.0f);
        for (size_t i = 0; i < control.fields.size(); ++i)
            control.fields[i]->SetText(FloatSlider::FormatValue(values[i]).c_str());
    }
}

// Works on a copy, so a refusal leaves shown_ intact and Show(shown_) puts the control back. The
// repeat is widened before the check, so Problem judges the warp that would be handed out.
bool WarpControls::Change(const Control &control, const float *values, uint32_t stroke)
{
    Warp changed = shown_;
    const PovLanguage::Item &item = kind_->items.first[control.item];
    std::copy(values, values + Warp::Width(item), changed.values.begin() + long(changed.Offset(control.item)));
    // A black hole's repeat grows with what it must hold, as POV-Ray would
    // make it grow (with a warning).
    changed.WidenRepeat();
    if (!changed.Problem().empty()) {
        Show(shown_);
        return false;
    }
    if (changed_)
        changed_(changed, control.label, stroke);
    return true;
}

void WarpControls::FieldTyped(const Control &control, kit::TextControl *field)
{
    const size_t at = size_t(std::find(control.fields.begin(), control.fields.end(), field) - control.fields.begin());
    if (at >= control.fields.size())
        return;
    float values[3];
    // The other two components come from the warp last shown, not from the text now in their
    // fields.
    std::copy_n(shown_.values.begin() + long(shown_.Offset(control.item)), 3, values);
    float typed = 0;
    std::string why;
    if (!FloatSlider::ParseValue(field->Text(), &typed)) {
        why = "\"" + std::string(field->Text()) + "\" is not a number POV-Ray can take.";
    } else {
        values[at] = typed;
        // A repeat goes along one axis: a width typed for another makes
        // that the axis.
        if (control.item == 0 && std::strcmp(kind_->keyword, "repeat") == 0 && typed != 0)
            for (size_t axis = 0; axis < 3; ++axis)
                values[axis] = axis == at ? typed : 0.0f;
        // The same trial as in Change, made here first because Change refuses without saying why,
        // and the reason belongs at this field.
        Warp changed = shown_;
        std::copy_n(values, 3, changed.values.begin() + long(changed.Offset(control.item)));
        changed.WidenRepeat();
        const std::string problem = changed.Problem();
        if (!problem.empty())
            why = "POV-Ray does not take " + problem + ".";
    }
    if (!why.empty()) {
        field->SetText(FloatSlider::FormatValue(shown_.values[shown_.Offset(control.item) + at]).c_str());
        kit::ShowRefusal(field->LineEdit(), why);
        return;
    }
    Change(control, values, 0);
}
