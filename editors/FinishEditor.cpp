#include "editors/FinishEditor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "edit/CompoundEdit.h"
#include "kit/Button.h"
#include "model/PovLanguage.h"
#include "model/Texture.h"
#include "editors/FinishItemsPanel.h"
#include "editors/PatternPanel.h"
#include "widgets/FloatSlider.h"

namespace {

// A row of the finish field of that keyword: its slider's range and the
// numbers it takes are the language table's (above zero only, where POV-Ray
// divides by it); the default is that of a new finish.
SliderBinding Row(const char *label, const char *keyword, FieldAt<float> field, bool aboveZero = false)
{
    const PovLanguage::Item &item = *PovLanguage::FinishItems().Find(keyword);
    auto bound = [](double value) { return float(std::clamp(value, double(-FLT_MAX), double(FLT_MAX))); };
    Texture fresh;
    SliderBinding row{{label, bound(item.sliderLow), bound(item.sliderHigh), *field(fresh),
                       aboveZero ? SliderRow::kAbovePositive : bound(item.low), bound(item.high)}};
    row.field = field;
    return row;
}

// Top to bottom, with the finish fields they edit.
const SliderBinding kRows[] = {
    Row("Ambient", "ambient", &InFinish<&Finish::ambient>),
    Row("Diffuse", "diffuse", &InFinish<&Finish::diffuse>),
    Row("Brilliance", "brilliance", &InFinish<&Finish::brilliance>),
    Row("Phong", "phong", &InFinish<&Finish::phong>),
    Row("Phong size", "phong_size", &InFinish<&Finish::phongSize>, true),
    Row("Specular", "specular", &InFinish<&Finish::specular>),
    Row("Roughness", "roughness", &InFinish<&Finish::roughness>, true),
    Row("Metallic", "metallic", &InFinish<&Finish::metallic>),
    Row("Reflection", "reflection", &InFinish<&Finish::reflection>),
    Row("Crand", "crand", &InFinish<&Finish::crand>),
};
static_assert(sizeof kRows / sizeof kRows[0] == FinishEditor::kSliderCount);
// Their keywords in the language table.
const char *const kKeywords[] = {"ambient",   "diffuse",  "brilliance", "phong",      "phong_size",
                                 "specular", "roughness", "metallic",   "reflection", "crand"};
const int kBrilliance = 2;

const float kDivider = 65;  // the label width the layout was drawn for

}  // namespace

FinishEditor::FinishEditor(kit::Rect frame, EditSession *session)
    : SectionEditor(frame, "Finish", session)
{
    CreateSliders();
}

FinishEditor::~FinishEditor() = default;

FloatSlider *FinishEditor::CreateSlider(const char *name, kit::Rect frame, kit::RgbColor barColor)
{
    return FloatSlider::UnitRow(frame, name, FittingDivider(kRows, kDivider), barColor);
}

void FinishEditor::CreateSliders()
{
    kit::Rect r = Bounds().InsetByCopy(6, 6);
    r.top = titleView->Bounds().bottom + 12;

    FloatSlider **fields[kSliderCount] = {&ambientSlider,    &diffuseSlider,  &brillianceSlider, &phongSlider,
                                            &phongSizeSlider,  &specularSlider, &roughnessSlider,  &metallicSlider,
                                            &reflectionSlider, &crandSlider};
    for (int i = 0; i < kSliderCount; i++) {
        FloatSlider *slider = CreateSlider(kRows[i].label, r, kGreyBarColor);
        slider->SetRange(kRows[i].min, kRows[i].max);
        // What POV-Ray takes, from the language table, where the row does
        // not say more.
        float lowest = kRows[i].lowest, highest = kRows[i].highest;
        if (const PovLanguage::Item *item = PovLanguage::FinishItems().Find(kKeywords[i])) {
            if (lowest == -FLT_MAX)
                lowest = float(item->low);
            if (highest == FLT_MAX && std::isfinite(item->high))
                highest = float(item->high);
        }
        slider->SetAcceptedRange(lowest, highest);
        slider->SetValue(kRows[i].initial);
        // The other rows keep the step of five positions set on 0 to 1.
        if (i == kBrilliance)
            slider->SetKeyIncrementValue(0.1f);
        AddChild(slider);
        bindings_.Bind(slider, kRows[i]);
        *fields[i] = slider;
        r.top += slider->Bounds().Height() + 1;
    }

    // The other items fill what is left above the button.
    kit::Rect items = Bounds().InsetByCopy(6, 6);
    items.top = r.top + 6;
    items.bottom -= 31;
    itemsPanel = new FinishItemsPanel(items, Session(), float(FittingDivider(kRows, kDivider)));
    AddChild(itemsPanel);
    // One label width for both, so that the rows line up.
    for (FloatSlider **slider : fields)
        (*slider)->SetDivider(itemsPanel->Divider());

    kit::Rect button = Bounds().InsetByCopy(6, 6);
    button.left = button.right - 60;
    button.top = button.bottom - 25;
    defaultsButton = new kit::Button(button, "defaults", "Defaults", nullptr,
                                     kit::kFollowRight | kit::kFollowBottom, kit::kWillDraw | kit::kNavigable);
    // Wider and taller when the font needs it, still in the corner.
    float width = 0, height = 0;
    defaultsButton->GetPreferredSize(&width, &height);
    width = std::max(width, button.Width());
    height = std::max(height, button.Height());
    defaultsButton->ResizeTo(width, height);
    defaultsButton->MoveTo(button.right - width, button.bottom - height);
    defaultsButton->SetAction([this] { Defaults(); });
    AddChild(defaultsButton);
}

void FinishEditor::AttachedToWindow()
{
    bindings_.Connect([this] { return Target(); },
                      [this](uint32_t, std::unique_ptr<Edit> step) { Apply(std::move(step)); });
    SectionEditor::AttachedToWindow();
}

void FinishEditor::Defaults()
{
    if (Current() == nullptr)
        return;
    auto defaults = std::make_unique<CompoundEdit>("Defaults");
    bindings_.AddDefaults(defaults.get(), Target());
    defaults->Add(itemsPanel->DefaultsOfItems());
    Apply(std::move(defaults));
    UpdateFromModel();
}

void FinishEditor::UpdateFromModel()
{
    if (Texture *texture = Current()) {
        bindings_.Show(CurrentAt());
        // A coloured ambient, a reflection range stand for the plain value.
        ambientSlider->SetEnabled(!texture->finish->items.Get().Has("ambient"));
        reflectionSlider->SetEnabled(!texture->finish->items.Get().Has("reflection"));
    }
}
