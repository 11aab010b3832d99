/*
 * Makes the slider rows, separator and "Defaults" button that pattern panels are put together
 * from, and carries float values between model and rows without rounding them. AddSliderRow
 * creates a row through the virtual CreateSlider and shows its initial value through ShowValue,
 * which records the exact value and the slider's position in shown_. StoreValue later compares
 * that position with the current one to choose between the recorded value and the slider's own.
 * The free StoreSliderValue functions are its fallback and leave the field alone while a slider is
 * out of range.
 */
#include "patterns/KrTexVectorView.h"

#include <algorithm>
#include <cmath>

#include "app/KrTexMessages.h"
#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/Fonts.h"
#include "widgets/KrFloatSlider.h"
#include "widgets/KrIntSlider.h"

KrTexVectorView::KrTexVectorView(kit::Rect frame, const char *name)
    : kit::View(frame, name, kit::kFollowAll, 0)
{
    SetViewColor(kit::PanelBackgroundColor());
}

KrTexVectorView::~KrTexVectorView() = default;

KrFloatSlider *KrTexVectorView::CreateSlider(const char *label, kit::Rect frame, kit::RgbColor barColor,
                                             int32_t divider)
{
    return KrFloatSlider::UnitRow(frame, label, divider, barColor);
}

KrIntSlider *KrTexVectorView::CreateIntSlider(const char *label, kit::Rect frame, int32_t min, int32_t max,
                                              kit::RgbColor barColor, int32_t divider)
{
    auto *slider = new KrIntSlider(frame, label, min, max, divider);
    slider->SetRange(0, 1000);
    slider->SetKeyIncrementValue(1);
    slider->SetBarColor(barColor);
    return slider;
}

kit::Button *KrTexVectorView::AddDefaultsButton()
{
    const kit::Rect inner = Bounds().InsetByCopy(6, 6);
    // A label 70 pixels wide gives a button of 86; one of 44 or less keeps the minimum of 60.
    const float width = std::max(60.0f, kit::StringWidth(kit::PlainFont(), "Defaults") + 16);
    auto *button = new kit::Button(kit::Rect(inner.right - width, inner.bottom - 25, inner.right, inner.bottom),
                                   "defaults", "Defaults", new kit::Message(MSG_DEFAULTS),
                                   kit::kFollowRight | kit::kFollowBottom, kit::kWillDraw | kit::kNavigable);
    AddChild(button);
    return button;
}

kit::Rect KrTexVectorView::AddSeparatorAbove(kit::Rect row)
{
    const kit::Rect bounds = Bounds();
    AddChild(new kit::Box(kit::Rect(bounds.left, row.top, bounds.right, row.top + 3), "", kit::kFollowLeftRight,
                          kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump, kit::kFancyBorder));
    // The incoming height is dropped: a row with its top at 100 becomes 100 to 120 here and 110 to
    // 130 after the move.
    row.bottom = row.top + 20;
    row.OffsetBy(0, 10);
    return row;
}

KrFloatSlider *KrTexVectorView::AddSliderRow(const SliderRow &row, kit::Rect frame, float divider)
{
    KrFloatSlider *slider = CreateSlider(row.label, frame, kGreyBarColor, 50);
    slider->SetDivider(divider);
    slider->SetRange(row.min, row.max);
    // The range has to be set first, because ShowValue records the position the value gets on this
    // track.
    ShowValue(slider, row.initial);
    AddChild(slider);
    return slider;
}

void KrTexVectorView::ShowValue(KrFloatSlider *slider, float value)
{
    slider->SetValue(value);
    // Out of range the row stays where it was: nothing to remember there.
    if (slider->IsOutOfRange())
        shown_.erase(slider);
    else
        shown_[slider] = Shown{value, slider->Position()};
}

void KrTexVectorView::StoreValue(const KrFloatSlider *slider, float *field) const
{
    auto shown = shown_.find(slider);
    // Only the position is compared, so a slider moved away and back to the same place also gives
    // the remembered value.
    if (shown != shown_.end() && slider->Position() == shown->second.position)
        *field = shown->second.value;
    else
        StoreSliderValue(slider, field);
}

void StoreSliderValue(const KrFloatSlider *slider, float *field)
{
    if (!slider->IsOutOfRange())
        *field = slider->GetValue();
}

void StoreSliderValue(const KrIntSlider *slider, int32_t *field)
{
    if (!slider->IsOutOfRange())
        *field = slider->GetValue();
}

int32_t FittingDivider(const std::vector<const char *> &labels, float layoutWidth)
{
    const QFont font = kit::PlainFont();
    float widest = 0;
    for (const char *label : labels)
        widest = std::max(widest, kit::StringWidth(font, label));
    // With a widest label of 61.3 the labels need 62 + 4 = 66, so a layout width of 60 becomes 66
    // and one of 80 stays.
    return int32_t(std::max(layoutWidth, std::ceil(widest) + 4));
}
