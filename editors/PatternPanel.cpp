/*
 * Connects a panel of sliders to the edit session. Attaching hooks up the bound rows, starts
 * watching and shows the current texture; detaching stops the watching. A moved row arrives in
 * RowChanged as a finished edit and goes to Apply, while UpdateFromModel carries values the other
 * way, from the model into the rows. The remaining methods make and place rows for the subclasses.
 */
#include "editors/PatternPanel.h"

#include <algorithm>
#include <cmath>

#include "edit/CompoundEdit.h"
#include "kit/Box.h"
#include "kit/Fonts.h"
#include "widgets/FloatSlider.h"
#include "widgets/IntSlider.h"

PatternPanel::PatternPanel(kit::Rect frame, const char *name, EditSession *session)
    : kit::View(frame, name, kit::kFollowAll, 0), SessionClient(session)
{
    SetViewColor(kit::PanelBackgroundColor());
}

PatternPanel::~PatternPanel() = default;

void PatternPanel::AttachedToWindow()
{
    kit::View::AttachedToWindow();
    // The target is passed as a function, so a row asks for it when it needs it and not once at
    // attach time.
    bindings.Connect([this] { return Target(); },
                     [this](uint32_t stroke, std::unique_ptr<Edit> step) { RowChanged(stroke, std::move(step)); });
    Watch(true);
    UpdateFromModel();
}

void PatternPanel::DetachedFromWindow()
{
    Watch(false);
    kit::View::DetachedFromWindow();
}

void PatternPanel::UpdateFromModel()
{
    bindings.Show(CurrentAt());
}

void PatternPanel::RowChanged(uint32_t, std::unique_ptr<Edit> step) { Apply(std::move(step)); }

void PatternPanel::ApplyDefaults(std::unique_ptr<CompoundEdit> defaults)
{
    if (!CurrentAt().Found())
        return;
    if (defaults == nullptr)
        defaults = std::make_unique<CompoundEdit>("Defaults");
    // The bound rows append to the same compound edit that holds the caller's parts. This has to
    // come before the move in the next line, which leaves `defaults` empty.
    bindings.AddDefaults(defaults.get(), Target());
    Apply(std::move(defaults));
    // The rows show the defaults even where the model held them already.
    UpdateFromModel();
}

FloatSlider *PatternPanel::CreateSlider(const char *label, kit::Rect frame, kit::RgbColor barColor,
                                             int32_t divider)
{
    return FloatSlider::UnitRow(frame, label, divider, barColor);
}

IntSlider *PatternPanel::CreateIntSlider(const char *label, kit::Rect frame, int32_t min, int32_t max,
                                              kit::RgbColor barColor, int32_t divider)
{
    auto *slider = new IntSlider(frame, label, min, max, divider);
    slider->SetRange(0, 1000);
    slider->SetKeyIncrementValue(1);
    slider->SetBarColor(barColor);
    return slider;
}

kit::Rect PatternPanel::AddSeparatorAbove(kit::Rect row)
{
    const kit::Rect bounds = Bounds();
    AddChild(new kit::Box(kit::Rect(bounds.left, row.top, bounds.right, row.top + 3), "", kit::kFollowLeftRight,
                          kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump, kit::kFancyBorder));
    // The separator above used the old top, so the row moves last. A row with top 100 gets its
    // separator at 100 to 103 and comes back as 110 to 130.
    row.bottom = row.top + 20;
    row.OffsetBy(0, 10);
    return row;
}

FloatSlider *PatternPanel::AddSliderRow(const SliderRow &row, kit::Rect frame, float divider)
{
    // The 50 is a stopgap for the factory's divider argument; the caller's width replaces it in
    // the next line.
    FloatSlider *slider = CreateSlider(row.label, frame, kGreyBarColor, 50);
    slider->SetDivider(divider);
    slider->SetRange(row.min, row.max);
    slider->SetAcceptedRange(row.lowest, row.highest);
    slider->SetValue(row.initial);
    AddChild(slider);
    return slider;
}

FloatSlider *PatternPanel::AddBoundRow(const SliderBinding &binding, kit::Rect frame, float divider)
{
    FloatSlider *slider = AddSliderRow(binding, frame, divider);
    bindings.Bind(slider, binding);
    return slider;
}

int32_t FittingDivider(const std::vector<const char *> &labels, float layoutWidth)
{
    const QFont font = kit::PlainFont();
    float widest = 0;
    for (const char *label : labels)
        widest = std::max(widest, kit::StringWidth(font, label));
    // The 4 pixels are a gap after the label. With a layout width of 65, a widest label of 70.2
    // gives 71 + 4 = 75, and one of 60 leaves it at 65.
    return int32_t(std::max(layoutWidth, std::ceil(widest) + 4));
}
