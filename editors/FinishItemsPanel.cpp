/*
 * Builds a scrolling grid of sliders, number fields and check boxes from the language table and
 * keeps them in step with the item list of the current texture's finish. The constructor turns the
 * table into controls_, where an entry pairs a widget with a table item and a value index. A
 * user's change reaches Changed with its position in controls_, which takes the item's full values
 * from ValuesOf, alters one, and hands them to SetItem as a step for the session. ShowModel goes
 * the other way and writes the model into the widgets. Both directions rely on the value layout
 * set by CountOf and AddItem.
 */
#include "editors/FinishItemsPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "edit/SetFieldEdit.h"
#include "editors/PatternPanel.h"
#include "editors/PatternTablePanel.h"
#include "kit/FieldEvents.h"
#include "kit/TextControl.h"
#include "model/Texture.h"
#include "widgets/FloatSlider.h"

namespace {

using Value = PovLanguage::Value;

// Tells a SetFieldEdit which field to replace. It goes through Edit() because the step writes,
// while the panel's own reads use Get().
FinishItems *ItemsOf(Texture &texture) { return &texture.finish->items.Edit(); }

// The finish's plain values that an item of the same keyword stands for
// when it is there (a coloured ambient, a reflection range); every number
// item of the table is a plain value too, with its row in the editor.
bool IsPlainValue(const char *keyword)
{
    // The conversion to std::string makes this compare text; == on two const char pointers would
    // compare addresses.
    return std::string(keyword) == "ambient" || std::string(keyword) == "reflection";
}

float PlainValue(const Finish &finish, const std::string &keyword)
{
    // The 0 for other keywords is a filler: ValuesOf asks here only after IsPlainValue has said
    // yes.
    return keyword == "ambient" ? finish.ambient : keyword == "reflection" ? finish.reflection : 0.0f;
}

// The table holds doubles, and converting one beyond float's range is undefined, so it is clamped
// first: 1e300 becomes FLT_MAX.
float Bound(double value) { return float(std::clamp(value, double(-FLT_MAX), double(FLT_MAX))); }

// How many floats an item holds in the list. A colour has 5, of which the fields show the first
// three. A reflection has 10: 0 to 2 the least, 3 to 5 the most, and from 6 on one value for each
// later part. A flag has 0, so its presence is all it says.
uint8_t CountOf(const PovLanguage::Item &item)
{
    switch (item.type) {
    case Value::kColor:
        return 5;
    case Value::kReflection:
        return 10;
    case Value::kBlock:
        return uint8_t(PovLanguage::BlockItems(item.keyword).count);
    default:
        return 0;
    }
}

}  // namespace

// The widgets are made once here and stay until the panel goes; later changes of texture or model
// just refill them. Rows are built with the caller's divider and get the final one at the end,
// when all labels are known.
FinishItemsPanel::FinishItemsPanel(kit::Rect frame, EditSession *session, float divider)
    : kit::View(frame, "finish items", kit::kFollowAll, kit::kWillDraw), SessionClient(session), divider_(divider)
{
    SetViewColor(kit::PanelBackgroundColor());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new kit::View(kit::Rect(0, 0, 200, 200), "finish item rows");
    content->SetViewColor(kit::PanelBackgroundColor());
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    // QScrollArea needs the content's layout to be in place before setWidget, or the content stays
    // invisible; the rows can still be added to that layout afterwards.
    area->setWidget(content);
    outer->addWidget(area, 1);

    int gridRow = 0;
    // The controls keep the address of the table's item, so the table has to outlive the panel.
    for (const PovLanguage::Item &item : PovLanguage::FinishItems())
        AddItem(grid, item, &gridRow);
    // The empty row after the last one takes the spare height, which keeps the controls packed at
    // the top.
    grid->setRowStretch(gridRow, 1);
    // Wide enough for the longest label ("Reflection exponent").
    std::vector<const char *> labels;
    for (const std::string &label : labels_)
        labels.push_back(label.c_str());
    divider_ = float(FittingDivider(labels, divider_));
    for (Control &control : controls_)
        if (control.row != nullptr)
            control.row->SetDivider(divider_);
}

FinishItemsPanel::~FinishItemsPanel() = default;

// Picks the controls for one table item and advances *gridRow past the grid rows they use. The
// index given to a control must match the layout in CountOf, since Changed and ShowModel use it
// unchecked.
void FinishItemsPanel::AddItem(QGridLayout *grid, const PovLanguage::Item &item, int *gridRow)
{
    const std::string label = PatternTablePanel::LabelOf(item.keyword);
    switch (item.type) {
    case Value::kColor:
        // A colour that shares its keyword with a plain value needs a box to say which of the two
        // applies. Other colours get just the fields, and the first edit of one puts the item in.
        if (IsPlainValue(item.keyword))
            AddBox(grid, item, Kind::kPresence, 0, "Coloured " + std::string(item.keyword), gridRow);
        AddFields(grid, item, 0, IsPlainValue(item.keyword) ? label + " colour" : label, item.low, item.high,
                  gridRow);
        break;
    case Value::kReflection: {
        // The least and the most reflection, then the items after them.
        const PovLanguage::Items inside = PovLanguage::ReflectionItems();
        AddBox(grid, item, Kind::kPresence, 0, label + " range", gridRow);
        // Goes by position: the table's first two reflection parts must be the least and the most.
        // Their channels start at values 0 and 3.
        AddFields(grid, item, 0, "Least " + std::string(item.keyword), inside.first[0].low, inside.first[0].high,
                  gridRow);
        AddFields(grid, item, 3, "Most " + std::string(item.keyword), inside.first[1].low, inside.first[1].high,
                  gridRow);
        // Part i is stored at 4 + i because the first two parts take six values instead of two:
        // part 2 lands at 6, part 5 at 9. With ten values in all, the table has room for six parts
        // at most.
        for (size_t i = 2; i < inside.count; ++i) {
            const PovLanguage::Item &part = inside.first[i];
            // Fresnel is on or off.
            if (std::string(part.keyword) == "fresnel")
                AddBox(grid, item, Kind::kSwitch, uint8_t(4 + i), PatternTablePanel::LabelOf(part.keyword), gridRow);
            else
                AddRow(grid, item, part, uint8_t(4 + i), label + " " + part.keyword, gridRow);
        }
        break;
    }
    case Value::kBlock: {
        // A block of numbers (irid); one the model cannot keep has no control.
        const PovLanguage::Items inside = PovLanguage::BlockItems(item.keyword);
        for (size_t i = 0; i < inside.count; ++i) {
            const PovLanguage::Item &part = inside.first[i];
            AddRow(grid, item, part, uint8_t(i), part.keyword[0] == '\0' ? label : label + " " + part.keyword,
                   gridRow);
        }
        break;
    }
    case Value::kFlag:
        AddBox(grid, item, Kind::kFlag, 0, label, gridRow);
        break;
    default:
        // A number: the finish's own value, with its row in the editor.
        break;
    }
}

// `item` is what gets written to the list, `range` the part of it that gives this row its limits
// and default. For a reflection or a block the two differ.
void FinishItemsPanel::AddRow(QGridLayout *grid, const PovLanguage::Item &item, const PovLanguage::Item &range,
                              uint8_t index, const std::string &label, int *gridRow)
{
    labels_.push_back(label);
    // The slider gets a pointer into labels_, not into the `label` argument, which may be a
    // temporary. labels_ is a deque because push_back there leaves existing strings where they
    // are; a vector could move them and leave the pointer dangling.
    auto *row = new FloatSlider(kit::Rect(0, 0, 200, 20), labels_.back().c_str(), int32_t(divider_));
    row->SetRange(Bound(range.sliderLow), Bound(range.sliderHigh));
    row->SetAcceptedRange(Bound(range.low), Bound(range.high));
    // One key press moves a two-hundredth of the slider's span: 0.005 for a slider from 0 to 1.
    row->SetKeyIncrementValue(float(range.sliderHigh - range.sliderLow) / 200);
    row->SetValue(float(range.byDefault[0]));
    // The layout places it, not the kit's resizing rules.
    row->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    row->setMinimumHeight(row->height());
    row->setMinimumWidth(160);
    // The handler captures a position, not a pointer, since controls_ may reallocate as it grows.
    // It has to be read before the push_back below, when it equals the new entry's index.
    const size_t at = controls_.size();
    row->SetChangeHandler([this, at](uint32_t stroke) { Changed(at, stroke); });
    grid->addWidget(row, (*gridRow)++, 0);
    Control control{&item, Kind::kRow, index, label};
    control.row = row;
    control.low = range.low;
    control.high = range.high;
    controls_.push_back(control);
}

void FinishItemsPanel::AddFields(QGridLayout *grid, const PovLanguage::Item &item, uint8_t first,
                                 const std::string &label, double low, double high, int *gridRow)
{
    // The label on a line of its own and red, green and blue under it, so
    // that three numbers fit a narrow editor whole.
    grid->addWidget(new QLabel(QString::fromStdString(label)), (*gridRow)++, 0);
    auto *line = new QWidget();
    auto *fields = new QHBoxLayout(line);
    fields->setContentsMargins(0, 0, 0, 0);
    labels_.push_back(label);
    for (uint8_t i = 0; i < 3; ++i) {
        const char *channel[] = {"R", "G", "B"};
        auto *field = new kit::TextControl(kit::Rect(0, 0, 60, 20), labels_.back().c_str(), channel[i], "0", nullptr);
        // The index is taken anew in each pass, before this field's entry is pushed, so R, G and B
        // report as three separate controls.
        field->SetAction([this, index = controls_.size()] { Changed(index, 0); });
        field->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
        field->setMinimumHeight(field->height());
        // Room for a signed number with three decimals after the channel letter, plus 16 pixels
        // for the frame and margins.
        field->setMinimumWidth(field->LineEdit()->fontMetrics().horizontalAdvance("R -0.000") + 16);
        kit::LeaveUndoKeysToWindow(field->LineEdit());
        AddChild(field);
        fields->addWidget(field, 1);
        Control control{&item, Kind::kField, uint8_t(first + i), label};
        control.field = field;
        control.low = low;
        control.high = high;
        controls_.push_back(control);
    }
    grid->addWidget(line, (*gridRow)++, 0);
}

void FinishItemsPanel::AddBox(QGridLayout *grid, const PovLanguage::Item &item, Kind kind, uint8_t index,
                              const std::string &label, int *gridRow)
{
    auto *box = new QCheckBox(QString::fromStdString(label));
    box->setObjectName(QString::fromStdString(label));
    const size_t at = controls_.size();
    // clicked comes from the user's action and not from setChecked, so ShowModel can set the box
    // without starting another step.
    connect(box, &QCheckBox::clicked, this, [this, at] { Changed(at, 0); });
    grid->addWidget(box, (*gridRow)++, 0);
    Control control{&item, kind, index, label};
    control.box = box;
    controls_.push_back(control);
}

void FinishItemsPanel::AttachedToWindow()
{
    kit::View::AttachedToWindow();
    Watch(true);
    ShowModel();
}

void FinishItemsPanel::DetachedFromWindow()
{
    Watch(false);
    kit::View::DetachedFromWindow();
}

// The result has CountOf(item) entries whatever the list holds, so a control's index is valid even
// with no texture or a shorter stored item; missing values stay 0.
std::vector<float> FinishItemsPanel::ValuesOf(const PovLanguage::Item &item) const
{
    std::vector<float> values(CountOf(item), 0.0f);
    const Texture *texture = Current();
    if (texture == nullptr)
        return values;
    if (const ItemList::Item *held = texture->finish->items.Get().Find(item.keyword)) {
        for (size_t i = 0; i < values.size() && i < held->count; ++i)
            values[i] = held->values[i];
        return values;
    }
    // Without the item the finish renders its plain value, or POV-Ray's own.
    const float gray = IsPlainValue(item.keyword) ? PlainValue(*texture->finish, item.keyword) : float(item.byDefault[0]);
    if (item.type == Value::kColor) {
        std::fill(values.begin(), values.begin() + 3, gray);
    } else if (item.type == Value::kReflection) {
        std::fill(values.begin(), values.begin() + 6, gray);
        const PovLanguage::Items inside = PovLanguage::ReflectionItems();
        for (size_t i = 2; i < inside.count; ++i)
            values[4 + i] = float(inside.first[i].byDefault[0]);
    } else if (item.type == Value::kBlock) {
        const PovLanguage::Items inside = PovLanguage::BlockItems(item.keyword);
        for (size_t i = 0; i < inside.count && i < values.size(); ++i)
            values[i] = float(inside.first[i].byDefault[0]);
    }
    return values;
}

// Works on a copy of the whole list and applies that as the step, so the model changes through the
// session alone. A null `values` removes the item.
void FinishItemsPanel::SetItem(const PovLanguage::Item &item, const std::vector<float> *values,
                               const std::string &label, uint32_t stroke)
{
    Texture *texture = Current();
    if (texture == nullptr)
        return;
    FinishItems items = texture->finish->items.Get();
    if (values != nullptr)
        items.Set(item.keyword, values->data(), uint8_t(values->size()));
    else
        items.Remove(item.keyword);
    // The label lives as long as the panel, as a step's name must.
    const char *name = label.c_str();
    Apply(std::make_unique<SetFieldEdit<FinishItems>>(name, Target(), &ItemsOf, std::move(items), stroke));
    // One edit can affect other controls: typing a value into an absent reflection range adds the
    // whole item, and its box must then show as ticked.
    ShowModel();
}

// The reference into controls_ holds during the call because the list grows in the constructor
// only. All values of the item are fetched first, so the ones not touched are written back as they
// were.
void FinishItemsPanel::Changed(size_t index, uint32_t stroke)
{
    const Control &control = controls_[index];
    std::vector<float> values = ValuesOf(*control.item);
    switch (control.kind) {
    case Kind::kRow:
        values[control.index] = static_cast<FloatSlider *>(control.row)->GetValue();
        SetItem(*control.item, &values, control.label, stroke);
        break;
    case Kind::kField: {
        float typed = 0;
        const std::string text = control.field->Text();
        // Refused text leaves the model alone and the field returns to the value it had. With a
        // low of 0, typing -1 ends here, as does text that does not parse.
        if (!FloatSlider::ParseValue(text, &typed) || typed < control.low || typed > control.high) {
            const std::string why = FloatSlider::ParseValue(text, &typed)
                                        ? "POV-Ray takes " + FloatSlider::FormatValue(float(control.low)) +
                                              " or more here."
                                        : "\"" + text + "\" is not a number POV-Ray can take.";
            control.field->SetText(FloatSlider::FormatValue(values[control.index]).c_str());
            kit::ShowRefusal(control.field->LineEdit(), why);
            return;
        }
        values[control.index] = typed;
        SetItem(*control.item, &values, control.label, 0);
        break;
    }
    case Kind::kSwitch:
        values[control.index] = control.box->isChecked() ? 1.0f : 0.0f;
        SetItem(*control.item, &values, control.label, 0);
        break;
    case Kind::kPresence:
    case Kind::kFlag:
        // Ticking stores the seeded values from ValuesOf; for a flag that is an empty list, and
        // the keyword alone counts. Unticking removes the item, and the finish falls back to its
        // plain value.
        SetItem(*control.item, control.box->isChecked() ? &values : nullptr, control.label, 0);
        break;
    }
}

void FinishItemsPanel::ShowModel()
{
    const Texture *texture = Current();
    if (texture == nullptr)
        return;
    const FinishItems &items = texture->finish->items.Get();
    for (Control &control : controls_) {
        const std::vector<float> values = ValuesOf(*control.item);
        switch (control.kind) {
        case Kind::kRow:
            static_cast<FloatSlider *>(control.row)->SetValue(values[control.index]);
            break;
        case Kind::kField:
            control.field->SetText(FloatSlider::FormatValue(values[control.index]).c_str());
            break;
        case Kind::kSwitch:
            control.box->setChecked(values[control.index] != 0.0f);
            break;
        case Kind::kPresence:
        case Kind::kFlag:
            control.box->setChecked(items.Has(control.item->keyword));
            break;
        }
    }
}

// Builds the step without applying it, so the caller can join it with its own. Items of the list
// that have no control here are kept.
std::unique_ptr<Edit> FinishItemsPanel::DefaultsOfItems() const
{
    const Texture *texture = Current();
    if (texture == nullptr)
        return nullptr;
    FinishItems items = texture->finish->items.Get();
    // Controls of one item share its keyword, so Remove is also called for keywords already taken
    // out, such as three times for a colour's three fields.
    for (const Control &control : controls_)
        items.Remove(control.item->keyword);
    return std::make_unique<SetFieldEdit<FinishItems>>("Defaults", Target(), &ItemsOf, std::move(items));
}

SliderField *FinishItemsPanel::Row(const std::string &label) const
{
    for (const Control &control : controls_)
        if (control.row != nullptr && control.label == label)
            return control.row;
    return nullptr;
}

QCheckBox *FinishItemsPanel::Box(const std::string &label) const
{
    for (const Control &control : controls_)
        if (control.box != nullptr && control.label == label)
            return control.box;
    return nullptr;
}

// The three fields of a colour share one label and come back in the order they were made: red,
// green, blue.
std::vector<kit::TextControl *> FinishItemsPanel::Fields(const std::string &label) const
{
    std::vector<kit::TextControl *> fields;
    for (const Control &control : controls_)
        if (control.field != nullptr && control.label == label)
            fields.push_back(control.field);
    return fields;
}
