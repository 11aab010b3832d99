/*
 * Builds the controls of one pattern from its items in the language table and keeps them in step
 * with the current pigment or normal. Items that the part holds as plain fields become bound rows
 * of the base class; the others become entries of controls_, whose values live in the part's item
 * list. A change to such an item copies the held list, alters the copy, applies it as one edit and
 * shows the result. An item missing from the list counts as being at its default, so "Defaults"
 * works by removing items. UpdateFromModel refreshes both kinds of row.
 */
#include "editors/PatternTablePanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "edit/CompoundEdit.h"
#include "edit/SetFieldEdit.h"
#include "editors/BlendPanel.h"
#include "editors/ColorMapOpener.h"
#include "kit/Button.h"
#include "kit/FieldEvents.h"
#include "kit/Fonts.h"
#include "kit/Menu.h"
#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/PopUpMenu.h"
#include "kit/TextControl.h"
#include "model/Texture.h"
#include "widgets/FloatSlider.h"
#include "widgets/GradientStrip.h"
#include "widgets/IntSlider.h"
#include "widgets/StripStops.h"

namespace {

// The items a pigment or a normal holds as fields of its own rather than in
// its item list: the modifiers, and the values some patterns write bare.
struct FieldItem {
    const char *pattern;  // "" for every pattern
    const char *key;      // PovLanguage::Item::Key
    const char *label;    // null: the key's
    PigmentFieldAt<float> pigment;
    NormalFieldAt<float> normal;
    PigmentFieldAt<int32_t> pigmentCount;
};

// A null accessor means that this kind of part has no such field. "iterations" of mandel, for
// example, is a count of the pigment alone, so in a normal's panel it is edited through the item
// list.
const FieldItem kFieldItems[] = {
    {"", "turbulence", nullptr, &OfPigment<&Pigment::turbulence>, &OfNormal<&Normal::turbulence>, nullptr},
    {"", "octaves", nullptr, &OfPigment<&Pigment::octaves>, &OfNormal<&Normal::octaves>, nullptr},
    {"", "omega", nullptr, &OfPigment<&Pigment::omega>, &OfNormal<&Normal::omega>, nullptr},
    {"", "lambda", nullptr, &OfPigment<&Pigment::lambda>, &OfNormal<&Normal::lambda>, nullptr},
    {"", "frequency", nullptr, &OfPigment<&Pigment::frequency>, &OfNormal<&Normal::frequency>, nullptr},
    {"", "phase", nullptr, &OfPigment<&Pigment::phase>, &OfNormal<&Normal::phase>, nullptr},
    {"quilted", "control0", "Control0", &OfPigment<&Pigment::control0>, nullptr, nullptr},
    {"quilted", "control1", "Control1", &OfPigment<&Pigment::control1>, nullptr, nullptr},
    {"mandel", "iterations", "Iterations", nullptr, nullptr, &OfPigment<&Pigment::mandelIterations>},
    {"spiral1", "arms", "# of arms", nullptr, nullptr, &OfPigment<&Pigment::numberOfArms>},
    {"spiral2", "arms", "# of arms", nullptr, nullptr, &OfPigment<&Pigment::numberOfArms>},
};

// Returns the first entry that fits the pattern and key and has an accessor for this part, or null
// when the value belongs in the item list. The constructor's label pass and AddItem both ask here,
// so the label measured is the label shown.
const FieldItem *FieldFor(const std::string &pattern, std::string_view key, PatternTablePanel::Part part)
{
    for (const FieldItem &field : kFieldItems) {
        if ((field.pattern[0] != '\0' && pattern != field.pattern) || key != field.key)
            continue;
        const bool pigment = part == PatternTablePanel::Part::kPigment;
        if ((pigment && (field.pigment != nullptr || field.pigmentCount != nullptr)) ||
            (!pigment && field.normal != nullptr))
            return &field;
    }
    return nullptr;
}

// These two give write access through Edit(), for the edits to use. Code that just reads the list
// goes through Get() in HeldItems.
PatternItems *PigmentItems(Pigment &pigment) { return &pigment.extras.Edit().items; }
PatternItems *NormalItems(Normal &normal) { return &normal.extras.Edit().items; }

// A bound of the table as a float row takes it.
float Bound(double value) { return float(std::clamp(value, double(-FLT_MAX), double(FLT_MAX))); }
// Converting a double outside the range of int32_t is undefined in C++, so an open-ended table
// bound is clamped first: 1e12 becomes INT_MAX.
int32_t Count(double value) { return int32_t(std::clamp(value, double(INT_MIN), double(INT_MAX))); }

// How many values a vector-like item has.
uint8_t Width(PovLanguage::Value type)
{
    // This width fixes both the number of text fields AddItem makes and the number of values
    // ValuesOf returns, so a field's position can index the values directly. It is at least 1, so
    // values[0] exists for every type.
    switch (type) {
    case PovLanguage::Value::kVector:
        return 3;
    case PovLanguage::Value::kVector2:
    case PovLanguage::Value::kTypeAndFactor:
        return 2;
    default:
        return 1;
    }
}

const SliderBinding kAmountRow{{"Value", 0, 1, 0}, &OfNormal<&Normal::value>};

}  // namespace

std::string PatternTablePanel::LabelOf(const PovLanguage::Item &item)
{
    // The temporary string lives until the call returns, which is long enough because the other
    // overload copies the text.
    return LabelOf(std::string(item.Key()).c_str());
}

std::string PatternTablePanel::LabelOf(const char *keyword)
{
    // Underscores become spaces and the first letter a capital: "some_word" gives "Some word". The
    // cast to unsigned char is needed because toupper is undefined for negative values other than
    // EOF.
    std::string label = keyword;
    std::replace(label.begin(), label.end(), '_', ' ');
    if (!label.empty())
        label[0] = char(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

PatternTablePanel::PatternTablePanel(kit::Rect frame, Part part, const char *keyword, EditSession *session,
                                     ColorMapOpener *colorMapEditor, PartSwatches *swatches)
    : PatternPanel(frame, "pattern panel", session), part_(part), keyword_(keyword),
      colorMapEditor_(colorMapEditor)
{
    const PovLanguage::Pattern *pattern = PovLanguage::FindPattern(
        keyword_, part == Part::kPigment ? PovLanguage::kPigment : PovLanguage::kNormal);

    // Every label of the panel, so that the rows line up.
    std::vector<const char *> labels{"Value", "Direction", "Wave", "Blend"};
    // A keyword that the table lacks gives an empty item list here, so just the modifiers are
    // measured. The labels go through Keep because the vector stores bare pointers that must
    // outlive the loop body.
    for (PovLanguage::Items items : {pattern != nullptr ? pattern->items : PovLanguage::Items{},
                                     PovLanguage::PatternModifiers()})
        for (const PovLanguage::Item &item : items) {
            const FieldItem *field = FieldFor(keyword_, item.Key(), part_);
            labels.push_back(Keep(field != nullptr && field->label != nullptr ? field->label : LabelOf(item))
                                 .c_str());
        }
    divider_ = float(FittingDivider(labels, 65));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    // The strip exists just for a pigment whose pattern takes a map; otherwise the pointer stays
    // as declared and UpdateFromModel tests it. That test also stands in for a check that the part
    // is a pigment.
    if (part == Part::kPigment && pattern != nullptr && pattern->entries == PovLanguage::Entries::kMap) {
        strip = new GradientStrip(kit::Rect(0, 0, 200, 20));
        strip->SetAction([this] {
            if (colorMapEditor_ != nullptr && CurrentPigment() != nullptr)
                colorMapEditor_->Open();
        });
        strip->setMinimumHeight(20);
        // The layout places it: the kit's own resizing rules would move it again.
        strip->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
        AddChild(strip);
        outer->addWidget(strip);
    }

    auto *area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new kit::View(kit::Rect(0, 0, 200, 200), "pattern items");
    content->SetViewColor(kit::PanelBackgroundColor());
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    area->setWidget(content);
    outer->addWidget(area, 1);

    // This counter is the next free grid row. The Add functions take it by pointer and advance it
    // by what they used, so the order of the calls below is the order on screen.
    int gridRow = 0;
    if (part == Part::kNormal) {
        auto *amount = new FloatSlider(kit::Rect(0, 0, 200, 20), kAmountRow.label, int32_t(divider_));
        amount->SetRange(kAmountRow.min, kAmountRow.max);
        amount->SetKeyIncrementValue(0.005f);
        bindings.Bind(amount, kAmountRow);
        AddRow(grid, amount, &gridRow);
    }
    if (pattern != nullptr)
        AddItems(grid, pattern->items, &gridRow);
    // A keyword without a table entry still gets the modifiers and the wave menu, so its panel is
    // not left without controls.
    if (pattern == nullptr || pattern->entries == PovLanguage::Entries::kMap) {
        AddItems(grid, PovLanguage::PatternModifiers(), &gridRow);
        AddWaveMenu(grid, &gridRow);
    }
    // What the pattern blends, under its own controls.
    blend = new BlendPanel(kit::Rect(0, 0, 200, 200), part == Part::kPigment ? BlendPanel::Part::kPigment
                                                                            : BlendPanel::Part::kNormal,
                           keyword, session, swatches);
    blend->SetDivider(divider_);
    content->AddChild(blend);
    grid->addWidget(blend, gridRow++, 0);
    // gridRow now names the empty row after the blend panel. Giving that row the stretch takes up
    // spare height there and keeps the controls together at the top.
    grid->setRowStretch(gridRow, 1);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    defaultsButton = new kit::Button(kit::Rect(0, 0, 80, 24), "defaults", "Defaults", nullptr);
    defaultsButton->SetAction([this] { Defaults(); });
    AddChild(defaultsButton);
    // The button is 60 pixels wide or its text plus 16, whichever is more: a text of 50 gives 66.
    // The resize must come before setMinimumSize, which takes the size just set.
    const float width = std::max(60.0f, kit::StringWidth(kit::PlainFont(), "Defaults") + 16);
    defaultsButton->ResizeTo(width, defaultsButton->Bounds().Height());
    defaultsButton->setMinimumSize(defaultsButton->size());
    defaultsButton->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    buttons->addWidget(defaultsButton);
    outer->addLayout(buttons);
    // A pattern whose only controls are its entries has nothing to put back.
    defaultsButton->setVisible(!controls_.empty() || !rows_.empty() || waveMenu_ != nullptr ||
                               directionMenu_ != nullptr);
    // PlaceRows uses both pointers without a null check, so they are set before its first call.
    content_ = content;
    area_ = area;
    PlaceRows();
}

void PatternTablePanel::FrameResized(float width, float height)
{
    PatternPanel::FrameResized(width, height);
    PlaceRows();
}

void PatternTablePanel::PlaceRows()
{
    // Qt places a hidden widget's children only when it is shown; the panel
    // is measured and worked before that (and the tests do so offscreen).
    layout()->activate();
    // Shown, the scroll area sizes its content itself, beside its scroll bar.
    if (isVisible())
        return;
    // The content takes the viewport's width and at least its height. Rows that need 300 pixels in
    // a viewport of 200 make it 300 high and it scrolls; rows that need 120 still fill the 200.
    const int wide = area_->viewport()->width();
    content_->resize(wide, std::max(content_->layout()->minimumSize().height(), area_->viewport()->height()));
    content_->layout()->activate();
}

PatternTablePanel::~PatternTablePanel() = default;

// Owns the label texts whose c_str() is handed to rows and bindings. Those pointers are used after
// later calls, so texts_ must be a container that does not move its strings when it grows.
const std::string &PatternTablePanel::Keep(std::string text)
{
    texts_.push_back(std::move(text));
    return texts_.back();
}

void PatternTablePanel::AddRow(QGridLayout *grid, QWidget *row, int *gridRow)
{
    if (auto *view = dynamic_cast<kit::View *>(row))
        view->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
    // The height a row was built with becomes its minimum, so the grid cannot squeeze it when the
    // panel is low; the scroll area takes up the difference.
    row->setMinimumHeight(row->height());
    row->setMinimumWidth(160);
    grid->addWidget(row, (*gridRow)++, 0);
    // Sliders alone are listed in rows_, where Row looks them up by label. Another widget, such as
    // a menu, is placed in the grid and must be remembered by the caller.
    if (auto *slider = dynamic_cast<SliderField *>(row))
        rows_.push_back(slider);
}

void PatternTablePanel::AddItems(QGridLayout *grid, PovLanguage::Items items, int *gridRow)
{
    for (const PovLanguage::Item &item : items)
        AddItem(grid, item, gridRow);
}

// An item takes one of three ways: the direction menu, a row bound to a field of the part, or an
// ItemControl that edits the item list. The first two return early and add nothing to controls_,
// so ShowItems and DefaultsOfItems do not touch those items.
void PatternTablePanel::AddItem(QGridLayout *grid, const PovLanguage::Item &item, int *gridRow)
{
    using Value = PovLanguage::Value;
    // A pigment's gradient along an axis is its own field.
    if (keyword_ == "gradient" && part_ == Part::kPigment && item.Leading()) {
        AddDirectionMenu(grid, gridRow);
        return;
    }
    if (const FieldItem *field = FieldFor(keyword_, item.Key(), part_)) {
        SliderBinding binding{{Keep(field->label != nullptr ? field->label : LabelOf(item)).c_str(),
                               Bound(item.sliderLow), Bound(item.sliderHigh), float(item.byDefault[0]),
                               Bound(item.low), Bound(item.high)}};
        // What "Defaults" puts back is what a new part has.
        Pigment freshPigment;
        Normal freshNormal;
        // The count accessor is tested first, and the two branches after it rely on FieldFor
        // having returned an entry with an accessor for this part. In each case the initial value
        // read from the table is replaced by that of a freshly made part.
        if (field->pigmentCount != nullptr) {
            binding.count = field->pigmentCount;
            binding.initial = float(*field->pigmentCount(freshPigment));
        } else if (part_ == Part::kPigment) {
            binding.field = field->pigment;
            binding.initial = *field->pigment(freshPigment);
        } else {
            binding.field = field->normal;
            binding.initial = *field->normal(freshNormal);
        }
        // bindings_ stores the rows made here, while `bindings` is the base class's member that
        // connects them to the sliders. The two names differ by the underscore alone.
        bindings_.push_back(binding);
        const SliderBinding &kept = bindings_.back();
        if (kept.count) {
            auto *row = new IntSlider(kit::Rect(0, 0, 200, 20), kept.label, Count(item.sliderLow),
                                      Count(item.sliderHigh), int32_t(divider_));
            row->SetRange(Count(item.low), Count(item.high));
            bindings.Bind(row, kept);
            AddRow(grid, row, gridRow);
        } else {
            auto *row = new FloatSlider(kit::Rect(0, 0, 200, 20), kept.label, int32_t(divider_));
            row->SetRange(kept.min, kept.max);
            row->SetAcceptedRange(kept.lowest, kept.highest);
            // An arrow key moves a two-hundredth of the track: 0.05 for a range of 0 to 10, and
            // 0.005 for 0 to 1, the same step as the amount row has.
            row->SetKeyIncrementValue((kept.max - kept.min) / 200);
            bindings.Bind(row, kept);
            AddRow(grid, row, gridRow);
        }
        return;
    }
    ItemControl control;
    control.item = &item;
    control.label = LabelOf(item);
    // The handlers below capture this index because the control is still a local that moves into
    // controls_ at the end. The push_back there must stay the one that follows, or the index would
    // name another control. An item type that returns early pushes nothing, and the next item
    // takes the same index.
    const size_t index = controls_.size();
    switch (item.type) {
    case Value::kFloat: {
        auto *row = new FloatSlider(kit::Rect(0, 0, 200, 20), Keep(control.label).c_str(), int32_t(divider_));
        row->SetRange(Bound(item.sliderLow), Bound(item.sliderHigh));
        row->SetAcceptedRange(Bound(item.low), Bound(item.high));
        row->SetKeyIncrementValue(float(item.sliderHigh - item.sliderLow) / 200);
        // The slider's stroke number travels on into the SetFieldEdit. Check boxes and typed
        // fields have no stroke and pass 0.
        row->SetChangeHandler([this, index, row](uint32_t stroke) {
            const float value = row->GetValue();
            SetItem(controls_[index], &value, 1, true, stroke);
        });
        control.row = row;
        AddRow(grid, row, gridRow);
        break;
    }
    case Value::kInteger: {
        auto *row = new IntSlider(kit::Rect(0, 0, 200, 20), Keep(control.label).c_str(), Count(item.sliderLow),
                                  Count(item.sliderHigh), int32_t(divider_));
        row->SetRange(Count(item.low), Count(item.high));
        row->SetChangeHandler([this, index, row](uint32_t stroke) {
            const float value = float(row->GetValue());
            SetItem(controls_[index], &value, 1, true, stroke);
        });
        control.row = row;
        AddRow(grid, row, gridRow);
        break;
    }
    case Value::kFlag: {
        auto *box = new QCheckBox(QString::fromStdString(control.label));
        box->setObjectName(QString::fromStdString(control.label));
        // clicked fires for the user's action and not for setChecked, so ShowItems can set the box
        // without causing another edit. With toggled it would.
        connect(box, &QCheckBox::clicked, this,
                [this, index](bool on) { SetItem(controls_[index], nullptr, 0, on, 0); });
        control.flag = box;
        grid->addWidget(box, (*gridRow)++, 0);
        break;
    }
    case Value::kVector:
    case Value::kVector2:
    case Value::kTypeAndFactor: {
        // The label on a line of its own and the fields under it, so that
        // three numbers fit a narrow panel whole.
        auto *label = new QLabel(QString::fromStdString(control.label));
        grid->addWidget(label, (*gridRow)++, 0);
        auto *line = new QWidget();
        auto *fields = new QHBoxLayout(line);
        fields->setContentsMargins(0, 0, 0, 0);
        // The fields are stored in the order of the values, and FieldTyped finds which number was
        // typed from a field's place in control.fields.
        for (uint8_t i = 0; i < Width(item.type); ++i) {
            auto *field = new kit::TextControl(kit::Rect(0, 0, 60, 20), Keep(control.label).c_str(), "", "0",
                                               nullptr);
            field->SetAction([this, index, field] { FieldTyped(index, field); });
            field->SetDivider(0);
            field->SetResizingMode(kit::kFollowLeft | kit::kFollowTop);
            field->setMinimumHeight(field->height());
            // Wide enough for a negative number whole.
            field->setMinimumWidth(field->LineEdit()->fontMetrics().horizontalAdvance("-0.000") + 12);
            AddChild(field);
            fields->addWidget(field, 1);
            control.fields.push_back(field);
        }
        grid->addWidget(line, (*gridRow)++, 0);
        break;
    }
    default:
        // Colours, words and blocks are no pattern's items in the table.
        return;
    }
    controls_.push_back(std::move(control));
}

void PatternTablePanel::AddWaveMenu(QGridLayout *grid, int *gridRow)
{
    auto *menu = new kit::PopUpMenu("Wave");
    auto add = [this, menu](const char *label, int32_t wave) {
        menu->AddChoice(label, wave, [this](int32_t chosen) { WaveChosen(chosen); });
    };
    // The code -1 stands for no wave form in the list. The others count from 0 in the order of
    // WaveForms(), which WaveChosen uses to index the table and ShowItems to find the choice to
    // mark, so all three must count alike.
    add("Default", -1);
    int32_t index = 0;
    for (const PovLanguage::Item &wave : PovLanguage::WaveForms())
        add(Keep(LabelOf(wave.keyword)).c_str(), index++);
    menu->ItemAt(0)->SetMarked(true);
    waveMenu_ = new kit::MenuField(kit::Rect(0, 0, 200, 20), "wave menu", "Wave", menu, false);
    waveMenu_->SetDivider(divider_);
    waveMenu_->SetAlignment(kit::kAlignRight);
    AddRow(grid, waveMenu_, gridRow);
}

void PatternTablePanel::AddDirectionMenu(QGridLayout *grid, int *gridRow)
{
    auto *menu = new kit::PopUpMenu("Direction");
    for (const char *axis : {"X", "Y", "Z"}) {
        // The code is the lower-case letter that the pigment's direction field holds: for "Y", 'Y'
        // - 'X' + 'x' is 'y'.
        menu->AddChoice(axis, axis[0] - 'X' + 'x', [this](int32_t chosen) { AxisChosen(char(chosen)); });
    }
    menu->ItemAt(0)->SetMarked(true);
    directionMenu_ = new kit::MenuField(kit::Rect(0, 0, 200, 20), "direction menu", "Direction", menu, false);
    directionMenu_->SetDivider(divider_);
    directionMenu_->SetAlignment(kit::kAlignRight);
    AddRow(grid, directionMenu_, gridRow);
}

// Builds the values in layers: zeros, then the table's defaults, then what the part holds. A held
// item with fewer values than the control shows replaces just the first ones, so a vector held
// with two numbers keeps its third default.
std::vector<float> PatternTablePanel::ValuesOf(const ItemControl &control) const
{
    const PovLanguage::Item &item = *control.item;
    std::vector<float> values(Width(item.type));
    // An item with no value of its own until it is set shows zeros.
    for (size_t i = 0; i < values.size() && item.byDefault[0] != PovLanguage::kNoDefault; ++i)
        values[i] = float(item.byDefault[values.size() == 1 ? 0 : i]);
    const PatternItems *items = HeldItems();
    if (items == nullptr)
        return values;
    if (const ItemList::Item *held = items->Find(std::string(item.Key())))
        for (size_t i = 0; i < values.size() && i < held->count; ++i)
            values[i] = held->values[i];
    return values;
}

// Sets or removes one item by replacing the whole list with an altered copy, so the model itself
// changes only through Apply. A flag passes null and a count of 0, since its presence is its whole
// value. Without a current part nothing happens.
void PatternTablePanel::SetItem(const ItemControl &control, const float *values, uint8_t count, bool present,
                                uint32_t stroke)
{
    const PatternItems *held = HeldItems();
    if (held == nullptr)
        return;
    const Field<PatternItems> field = ItemsField();
    PatternItems items = *held;
    if (present)
        items.Set(std::string(control.item->Key()), values, count);
    else
        items.Remove(std::string(control.item->Key()));
    Apply(std::make_unique<SetFieldEdit<PatternItems>>(control.label.c_str(), Target(), field, std::move(items),
                                                       stroke));
    // The session reports changes that the panel did not make itself, so after its own edit the
    // panel has to refresh its controls here.
    ShowItems();
}

void PatternTablePanel::FieldTyped(size_t index, kit::TextControl *field)
{
    if (index >= controls_.size())
        return;
    const ItemControl &control = controls_[index];
    std::vector<float> values = ValuesOf(control);
    float typed = 0;
    // A field that is not found gives the size of control.fields, which equals the number of
    // values, so the check below catches it.
    const size_t at = size_t(std::find(control.fields.begin(), control.fields.end(), field) - control.fields.begin());
    if (at >= values.size())
        return;
    // Text that is no number leaves the model untouched: the field goes back to the value held
    // before, and the refusal quotes what was typed, which is why the message is built before the
    // text is replaced.
    if (!FloatSlider::ParseValue(field->Text(), &typed)) {
        const std::string why = "\"" + std::string(field->Text()) + "\" is not a number POV-Ray can take.";
        field->SetText(FloatSlider::FormatValue(values[at]).c_str());
        kit::ShowRefusal(field->LineEdit(), why);
        return;
    }
    // The other numbers come from ValuesOf, so typing one stores them all. With 0, 0, 0 shown, a 2
    // typed in the second field stores 0, 2, 0, and defaults that were merely displayed become
    // held values.
    values[at] = typed;
    SetItem(control, values.data(), uint8_t(values.size()), true, 0);
}

void PatternTablePanel::WaveChosen(int32_t index)
{
    const PatternItems *held = HeldItems();
    if (held == nullptr)
        return;
    const Field<PatternItems> field = ItemsField();
    PatternItems items = *held;
    const PovLanguage::Items waves = PovLanguage::WaveForms();
    // Removing every wave form first keeps the list from holding two at once. With index -1
    // nothing is added afterwards, which is the "Default" choice.
    for (const PovLanguage::Item &wave : waves)
        items.Remove(wave.keyword);
    if (index >= 0 && size_t(index) < waves.count) {
        const PovLanguage::Item &wave = waves.first[index];
        const float exponent = float(wave.byDefault[0]);
        // A wave form of the flag type is stored without a number, so its count is 0; any other
        // takes its table default as its one value.
        items.Add(wave.keyword, &exponent, wave.type == PovLanguage::Value::kFlag ? 0 : 1);
    }
    Apply(std::make_unique<SetFieldEdit<PatternItems>>("Wave", Target(), field, std::move(items)));
    ShowItems();
}

void PatternTablePanel::Defaults()
{
    // DefaultsOfItems dereferences the held list without a check, so this test has to come first.
    if (HeldItems() == nullptr)
        return;
    auto defaults = std::make_unique<CompoundEdit>("Defaults");
    // The item list goes in as the first part, and ApplyDefaults adds the bound rows to the same
    // edit. Together the two cover both ways in which this panel stores values.
    defaults->Add(DefaultsOfItems());
    ApplyDefaults(std::move(defaults));
}

void PatternTablePanel::AxisChosen(char axis)
{
    const PatternItems *held = HeldItems();
    if (held == nullptr || CurrentPigment() == nullptr)
        return;
    // An axis chosen stands for a gradient along any other vector.
    auto step = std::make_unique<CompoundEdit>("Direction");
    // The axis and the list are separate fields of the pigment, so the choice needs two edits; the
    // compound makes them one step.
    step->Add(std::make_unique<SetFieldEdit<char>>("Direction", Target(), &OfPigment<&Pigment::direction>, axis));
    PatternItems items = *held;
    items.Remove("direction");
    step->Add(std::make_unique<SetFieldEdit<PatternItems>>("Direction", Target(), &PigmentItems, std::move(items)));
    Apply(std::move(step));
}

// Copies the model into the item controls and the two menus; the bound rows are not its concern.
// It runs after each edit of the item list made here and from UpdateFromModel.
void PatternTablePanel::ShowItems()
{
    const PatternItems *held = HeldItems();
    if (held == nullptr)
        return;
    const PatternItems &items = *held;
    for (const ItemControl &control : controls_) {
        const std::vector<float> values = ValuesOf(control);
        // For a check box or a group of fields control.row is null, and dynamic_cast of null gives
        // null, so both branches are skipped.
        if (auto *row = dynamic_cast<FloatSlider *>(control.row))
            row->SetValue(values[0]);
        else if (auto *count = dynamic_cast<IntSlider *>(control.row))
            count->SetValue(int32_t(std::lround(values[0])));
        if (control.flag != nullptr)
            control.flag->setChecked(items.Has(std::string(control.item->Key())));
        for (size_t i = 0; i < control.fields.size(); ++i)
            control.fields[i]->SetText(FloatSlider::FormatValue(values[i]).c_str());
    }
    if (waveMenu_ != nullptr) {
        // The index advances for each form, held or not, to match the codes from AddWaveMenu. If
        // no form is held, wave stays -1 and "Default" is marked.
        int32_t wave = -1, index = 0;
        for (const PovLanguage::Item &form : PovLanguage::WaveForms()) {
            if (items.Has(form.keyword))
                wave = index;
            ++index;
        }
        waveMenu_->Menu()->MarkChoice(wave);
    }
    if (directionMenu_ != nullptr && CurrentPigment() != nullptr) {
        // Along another vector than an axis, no axis is marked.
        const char label[] = {char(CurrentPigment()->direction - 'x' + 'X'), '\0'};
        kit::MenuItem *item = directionMenu_->Menu()->FindItem(label);
        // A held "direction" item takes precedence over the axis field, which is why AxisChosen
        // removes it. A letter for which the menu has no item ends here too.
        if (items.Has("direction") || item == nullptr) {
            if (kit::MenuItem *marked = directionMenu_->Menu()->FindMarked())
                marked->SetMarked(false);
        } else {
            item->SetMarked(true);
        }
    }
}

void PatternTablePanel::UpdateFromModel()
{
    // The panel can be asked to update while the current texture has no part of its kind; it then
    // leaves its controls as they are.
    const PartAt at = CurrentAt();
    if (part_ == Part::kPigment ? at.pigment == nullptr : at.normal == nullptr)
        return;
    if (strip != nullptr) {
        strip->SetStops(StripStops(*at.pigment->colorMap));
        // A pattern of pigments or textures writes no colour map.
        strip->setVisible(blend->Blending() == BlendPanel::kColours);
    }
    ShowItems();
    // The base class fills in the bound rows, which ShowItems leaves out.
    PatternPanel::UpdateFromModel();
}

// Taking an item out of the list is what resets it, because ValuesOf then falls back on the
// table's defaults. Items without a control in this panel stay in the copy. The caller must make
// sure that a part is held.
std::unique_ptr<Edit> PatternTablePanel::DefaultsOfItems() const
{
    const Field<PatternItems> field = ItemsField();
    PatternItems items = *HeldItems();
    for (const ItemControl &control : controls_)
        items.Remove(std::string(control.item->Key()));
    if (waveMenu_ != nullptr)
        for (const PovLanguage::Item &wave : PovLanguage::WaveForms())
            items.Remove(wave.keyword);
    return std::make_unique<SetFieldEdit<PatternItems>>("Defaults", Target(), field, std::move(items));
}

// Points into the current part, or is null without one of this panel's kind. The list belongs to
// the model, so the callers that change it work on a copy and apply that.
const PatternItems *PatternTablePanel::HeldItems() const
{
    const PartAt at = CurrentAt();
    if (part_ == Part::kPigment)
        return at.pigment != nullptr ? &at.pigment->extras.Get().items : nullptr;
    return at.normal != nullptr ? &at.normal->extras.Get().items : nullptr;
}

Field<PatternItems> PatternTablePanel::ItemsField() const
{
    // The two functions take different parameter types and have no common pointer type, so each is
    // wrapped in a Field before the conditional can choose between them.
    return part_ == Part::kPigment ? Field<PatternItems>(&PigmentItems) : Field<PatternItems>(&NormalItems);
}

// Searches rows_ by the text on screen, which also finds the bound rows and the amount row that
// have no ItemControl. The first match wins, and an unknown label gives null.
SliderField *PatternTablePanel::Row(const std::string &label) const
{
    for (SliderField *row : rows_)
        if (row->LabelView()->text().toStdString() == label)
            return row;
    for (const ItemControl &control : controls_)
        if (control.row != nullptr && control.label == label)
            return control.row;
    return nullptr;
}

QCheckBox *PatternTablePanel::Flag(const std::string &label) const
{
    for (const ItemControl &control : controls_)
        if (control.flag != nullptr && control.label == label)
            return control.flag;
    return nullptr;
}

// Returns a copy of the pointers, while the fields stay with the panel. The result is empty for an
// unknown label and also for an item shown as a slider or check box.
std::vector<kit::TextControl *> PatternTablePanel::Fields(const std::string &label) const
{
    for (const ItemControl &control : controls_)
        if (control.label == label)
            return control.fields;
    return {};
}

// Knows the two menus by their fixed labels. The result is null for another label.
kit::MenuField *PatternTablePanel::Menu(const std::string &label) const
{
    if (label == "Wave")
        return waveMenu_;
    if (label == "Direction")
        return directionMenu_;
    return nullptr;
}
