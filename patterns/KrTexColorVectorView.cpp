/*
 * Edits one color with five sliders under a swatch. A slider message redraws the swatch and then
 * invokes the control, which sends MSG_COLOR_CHANGED to its target; the target fetches the color
 * with GetPovColor. In the kPigmentColor role the view also writes the color to the current
 * pigment itself, before it notifies.
 */
#include "patterns/KrTexColorVectorView.h"

#include <algorithm>

#include "app/KrTexApp.h"
#include "colormap/KrTexColorCell.h"
#include "model/Texture.h"
#include "widgets/KrColorPreView.h"
#include "widgets/KrFloatSlider.h"

namespace {

const float kDivider = 50;  // the label width the layout was drawn for

uint8_t Channel(float value)
{
    return KrTexColorCell::LowByte(double(value) * 255);
}

}  // namespace

KrTexColorVectorView::KrTexColorVectorView(kit::Rect frame, Role role)
    : KrTexVectorView(frame, "color vector"), role_(role)
{
    CreateSliders();
    SetMessage(new kit::Message(MSG_COLOR_CHANGED));
}

KrTexColorVectorView::~KrTexColorVectorView() = default;

void KrTexColorVectorView::CreateSliders()
{
    const kit::Rect bounds = Bounds();
    colorPreview = new KrColorPreView(kit::Rect(bounds.left, bounds.top, bounds.right, bounds.top + 20));
    AddChild(colorPreview);

    // With bounds from 0 and a preview that ends at 20, the first slider starts at 27.
    kit::Rect frame(bounds.left, bounds.top + colorPreview->Bounds().bottom + 1 + 6, bounds.right, bounds.bottom);
    const int32_t divider = FittingDivider({"Red", "Green", "Blue", "Filter", "Transmit"}, kDivider);
    // Each call moves the shared frame down, so the order of the calls below is the order on
    // screen. A slider whose bounds end at 30 puts the next one 31 lower.
    auto add = [this, &frame, divider](const char *label, kit::RgbColor barColor) {
        KrFloatSlider *slider = CreateSlider(label, frame, barColor, divider);
        AddChild(slider);
        frame.top += slider->Bounds().bottom + 1;
        return slider;
    };
    redSlider = add("Red", {255, 0, 0, 255});
    greenSlider = add("Green", {0, 255, 0, 255});
    blueSlider = add("Blue", {0, 0, 255, 255});
    filterSlider = add("Filter", kGreyBarColor);
    transmitSlider = add("Transmit", kGreyBarColor);
}

void KrTexColorVectorView::AttachedToWindow()
{
    KrTexVectorView::AttachedToWindow();
    for (KrFloatSlider *slider : {redSlider, greenSlider, blueSlider, filterSlider, transmitSlider})
        slider->SetTarget(this);
    UpdateFromModel();
}

void KrTexColorVectorView::MessageReceived(kit::Message *message)
{
    if (message->what != KRFS_VALUE_CHANGED) {
        KrTexVectorView::MessageReceived(message);
        return;
    }
    ShowSwatch(true);
    // An embedded editor leaves the model to its owner. UpdateModel would set the kind to
    // PIGMENT_COLOR and so undo the pattern that the owner edits.
    if (role_ == kPigmentColor)
        UpdateModel();
    Invoke();
}

Color KrTexColorVectorView::GetPovColor()
{
    // The values go into povColor in place, so a channel that StoreSliderValue leaves alone keeps
    // what SetPovColor gave it.
    StoreSliderValue(redSlider, &povColor.red);
    StoreSliderValue(greenSlider, &povColor.green);
    StoreSliderValue(blueSlider, &povColor.blue);
    StoreSliderValue(filterSlider, &povColor.filter);
    StoreSliderValue(transmitSlider, &povColor.transmit);
    return povColor;
}

void KrTexColorVectorView::SetPovColor(const Color &color)
{
    povColor = color;
    redSlider->SetValue(color.red);
    greenSlider->SetValue(color.green);
    blueSlider->SetValue(color.blue);
    filterSlider->SetValue(color.filter);
    transmitSlider->SetValue(color.transmit);
    ShowSwatch(false);
}

// The flag decides whether transmit counts towards the swatch's opacity or filter alone does. With
// filter 0 and transmit 1 the opacity is 0 when it is true, as after a slider move, and 255 when
// it is false, as after SetPovColor.
void KrTexColorVectorView::ShowSwatch(bool alphaFromTransmit)
{
    float clear = filterSlider->GetValue();
    if (alphaFromTransmit)
        clear = std::max(clear, transmitSlider->GetValue());
    colorPreview->SetColor(Channel(redSlider->GetValue()), Channel(greenSlider->GetValue()),
                           Channel(blueSlider->GetValue()), KrTexColorCell::LowByte(255 - double(clear) * 255));
    colorPreview->Invalidate();
}

void KrTexColorVectorView::UpdateModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    Pigment *pigment = app->currentTexture->pigment.get();
    pigment->type = PIGMENT_COLOR;
    pigment->color1 = GetPovColor();
}

void KrTexColorVectorView::UpdateFromModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    SetPovColor(app->currentTexture->pigment->color1);
}
