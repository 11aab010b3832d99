/*
 * Shows a color in five sliders and a swatch, and sends each row change one of two ways depending
 * on role_. For the pigment role the rows are bound to the model and RowChanged applies the
 * finished step; for an embedded editor no step exists and only the owner's handler is called. The
 * sliders hold the live color: the swatch is painted from them, and povColor is a copy that
 * follows only when a color is set, read or loaded.
 */
#include "editors/ColorPanel.h"

#include <algorithm>

#include "model/Texture.h"
#include "widgets/ColorSwatch.h"
#include "widgets/DisplayColor.h"
#include "widgets/FloatSlider.h"

namespace {

const float kDivider = 50;  // the label width the layout was drawn for

// Each channel gets its own accessor function at compile time, so that the table below can hold
// plain pointers.
template <auto Channel>
constexpr PigmentFieldAt<float> kColor1 = &OfPigmentValue<&Pigment::color1, Channel>;

// The pigment panel's rows and the channels of the plain color they edit.
const SliderBinding kRows[] = {
    {{"Red", 0, 1, 0}, kColor1<&Color::red>},
    {{"Green", 0, 1, 0}, kColor1<&Color::green>},
    {{"Blue", 0, 1, 0}, kColor1<&Color::blue>},
    {{"Filter", 0, 1, 0}, kColor1<&Color::filter>},
    {{"Transmit", 0, 1, 0}, kColor1<&Color::transmit>},
};

}  // namespace

ColorPanel::ColorPanel(kit::Rect frame, Role role, EditSession *session)
    : PatternPanel(frame, "color vector", session), role_(role)
{
    CreateSliders();
}

ColorPanel::~ColorPanel() = default;

void ColorPanel::CreateSliders()
{
    const kit::Rect bounds = Bounds();
    colorPreview = new ColorSwatch(kit::Rect(bounds.left, bounds.top, bounds.right, bounds.top + 20));
    AddChild(colorPreview);

    // With a swatch bottom of 20 the first row starts 27 below the top: one to pass the last pixel
    // and a gap of six.
    kit::Rect frame(bounds.left, bounds.top + colorPreview->Bounds().bottom + 1 + 6, bounds.right, bounds.bottom);
    const int32_t divider = FittingDivider(kRows, kDivider);
    const kit::RgbColor bars[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, kGreyBarColor, kGreyBarColor};
    // Same order as kRows and bars, because the loop uses one index for all three.
    FloatSlider **sliders[] = {&redSlider, &greenSlider, &blueSlider, &filterSlider, &transmitSlider};
    for (int i = 0; i < 5; i++) {
        FloatSlider *slider = CreateSlider(kRows[i].label, frame, bars[i], divider);
        AddChild(slider);
        if (role_ == kPigmentColor)
            bindings.Bind(slider, kRows[i]);
        else
            slider->SetChangeHandler([this](uint32_t stroke) { RowChanged(stroke, nullptr); });
        frame.top += slider->Bounds().bottom + 1;
        *sliders[i] = slider;
    }
}

void ColorPanel::RowChanged(uint32_t stroke, std::unique_ptr<Edit> step)
{
    ShowSwatch(true);
    if (role_ == kPigmentColor) {
        Apply(std::move(step));
        return;
    }
    if (changed_)
        changed_(stroke);
}

Color ColorPanel::GetPovColor()
{
    // Moving a row does not change povColor, so it is refreshed from the sliders here.
    povColor = Color(redSlider->GetValue(), greenSlider->GetValue(), blueSlider->GetValue(),
                     filterSlider->GetValue(), transmitSlider->GetValue());
    return povColor;
}

void ColorPanel::SetPovColor(const Color &color)
{
    povColor = color;
    redSlider->SetValue(color.red);
    greenSlider->SetValue(color.green);
    blueSlider->SetValue(color.blue);
    filterSlider->SetValue(color.filter);
    transmitSlider->SetValue(color.transmit);
    ShowSwatch(false);
}

void ColorPanel::ShowSwatch(bool alphaFromTransmit)
{
    // With filter 0.2 and transmit 0.7, clear is 0.7 when alphaFromTransmit is set and 0.2
    // otherwise; the alpha is what clear leaves of 255.
    float clear = filterSlider->GetValue();
    if (alphaFromTransmit)
        clear = std::max(clear, transmitSlider->GetValue());
    colorPreview->SetColor(DisplayChannel(redSlider->GetValue()), DisplayChannel(greenSlider->GetValue()),
                           DisplayChannel(blueSlider->GetValue()), uint8_t(255 - DisplayChannel(clear)));
    colorPreview->Invalidate();
}

void ColorPanel::UpdateFromModel()
{
    const Pigment *pigment = CurrentPigment();
    if (role_ != kPigmentColor || pigment == nullptr)
        return;
    // The rows are loaded first, since ShowSwatch reads the sliders and not the pigment.
    PatternPanel::UpdateFromModel();
    povColor = pigment->color1;
    ShowSwatch(false);
}
