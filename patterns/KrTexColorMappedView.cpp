/*
 * Shows a pigment's color map as a gradient strip above six sliders and writes changes back to the
 * current texture. When the view is attached, UpdateFromModel copies the pigment's map and values
 * into it; slider messages lead to UpdateModel, which writes kind, map and values together. A
 * click on the strip opens the application's color map editor, and the confirmed map comes back as
 * a message that ends in SetColorMap. Both update methods are virtual, so calls made here also
 * reach a subclass's own controls.
 */
#include "patterns/KrTexColorMappedView.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/KrTexApp.h"
#include "app/KrTexMessages.h"
#include "colormap/KrGradientPreView.h"
#include "colormap/KrTexColorCell.h"
#include "colormap/KrTexColorMapWin.h"
#include "kit/Button.h"
#include "model/Texture.h"
#include "widgets/KrFloatSlider.h"
#include "widgets/KrIntSlider.h"

namespace {

// Every label a row of this family shows, the subclasses' included, so that
// all rows line up.
const char *const kRowLabels[] = {"Turbulence", "Octaves",    "Omega",     "Lambda",   "Frequency", "Phase",
                                  "Direction",  "Iterations", "# of arms", "Control0", "Control1"};

// A stop of the strip: the channels as 8-bit values and the opacity left by
// the larger of filter and transmit.
kit::RgbColor StripColor(const Color &color)
{
    auto byte = [](float channel) { return KrTexColorCell::LowByte(double(channel) * 255); };
    // With filter 0.2 and transmit 0.6 the larger one counts: 0.6 * 255 is 153, which leaves an
    // alpha of 102.
    return kit::RgbColor{byte(color.red), byte(color.green), byte(color.blue),
                         uint8_t(255 - byte(std::max(color.filter, color.transmit)))};
}

const float kDivider = 65;   // the label width the layout was drawn for
const float kRowStep = 25;   // from one row to the next, at the least

}  // namespace

// A null keyword becomes an empty string, because a std::string must not be built from a null
// pointer.
KrTexColorMappedView::KrTexColorMappedView(kit::Rect frame, PigmentType pigmentType, const char *keyword)
    : KrTexVectorView(frame, "color mapped vector"), keyword(keyword ? keyword : ""), pigmentType(pigmentType)
{
    const kit::Rect bounds = Bounds();

    kit::Rect stripFrame = bounds.InsetByCopy(6, 6);
    stripFrame.bottom = stripFrame.top + 20;
    gradientView = new KrGradientPreView(stripFrame);
    AddChild(gradientView);

    kit::Rect rowFrame(bounds.left, stripFrame.bottom + 5, bounds.right, bounds.bottom);
    // The first row has to exist before the step is known, because the step is taken from its
    // height. A height of 28 gives 32, while 20 would give 24 and is raised to 25.
    turbulenceSlider = AddSlider(kTurbulenceRow, rowFrame);
    // The rows keep three pixels between them whatever height the font gives them.
    rowStep_ = std::max(kRowStep, turbulenceSlider->Bounds().Height() + 4);
    rowFrame.OffsetBy(0, rowStep_);
    octavesSlider = AddSlider(kOctavesRow, rowFrame);
    rowFrame.OffsetBy(0, rowStep_);
    omegaSlider = AddSlider(kOmegaRow, rowFrame);
    rowFrame.OffsetBy(0, rowStep_);
    lambdaSlider = AddSlider(kLambdaRow, rowFrame);

    rowFrame = AddSeparatorAbove(rowFrame.OffsetByCopy(0, rowStep_));
    frequencySlider = AddSlider(kFrequencyRow, rowFrame);
    rowFrame.OffsetBy(0, rowStep_);
    phaseSlider = AddSlider(kPhaseRow, rowFrame);

    defaultsButton = AddDefaultsButton();
}

KrTexColorMappedView::~KrTexColorMappedView() = default;

KrFloatSlider *KrTexColorMappedView::AddSlider(const SliderRow &row, kit::Rect frame)
{
    return AddSliderRow(row, frame, LabelDivider());
}

KrIntSlider *KrTexColorMappedView::AddIntSlider(const char *label, kit::Rect frame, int32_t min, int32_t max,
                                                int32_t value)
{
    KrIntSlider *slider = CreateIntSlider(label, frame, min, max, kGreyBarColor, 50);
    slider->SetDivider(LabelDivider());
    slider->SetValue(value);
    AddChild(slider);
    return slider;
}

// A subclass row with a new label needs an entry in kRowLabels too, or its label has no say in the
// width measured here.
float KrTexColorMappedView::LabelDivider()
{
    return FittingDivider(std::vector<const char *>(std::begin(kRowLabels), std::end(kRowLabels)), kDivider);
}

kit::Rect KrTexColorMappedView::AddExtraControlArea()
{
    return AddSeparatorAbove(phaseSlider->Frame().OffsetByCopy(0, rowStep_));
}

void KrTexColorMappedView::AttachedToWindow()
{
    KrTexVectorView::AttachedToWindow();
    gradientView->SetTarget(this);
    for (KrFloatSlider *slider :
         {turbulenceSlider, octavesSlider, omegaSlider, lambdaSlider, frequencySlider, phaseSlider})
        slider->SetTarget(this);
    defaultsButton->SetTarget(this);
    // The call is virtual, so a subclass that overrides it has its own controls loaded here as
    // well.
    UpdateFromModel();
}

void KrTexColorMappedView::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_GRADIENT_CLICKED: {
        KrTexColorMapWin *editor = app ? app->colorMapWindow : nullptr;
        if (editor == nullptr)
            break;
        // The editor window is shared through app, so the view clicked last is the one that gets
        // the confirmed map.
        editor->SetTarget(this);
        editedTexture = app->currentTexture;
        if (app->currentTexture != nullptr)
            editor->SetGradient(app->currentTexture->pigment->colorMap.get());
        if (editor->IsHidden())
            editor->Show();
        break;
    }
    case MSG_COLOR_MAP_CONFIRMED: {
        // The editor stays open while the user goes on: a map edited for a
        // texture or a pattern that is no longer shown here is not taken.
        if (app == nullptr || app->currentTexture != editedTexture || Window() == nullptr)
            break;
        // The archive is read into a fresh map, and 0 from Unflatten means success. A missing or
        // unreadable archive therefore leaves the old map, the strip and the pigment as they were.
        const kit::Message *archive = message->MessageAt("colorMap");
        auto map = std::make_unique<ColorMap>();
        if (archive != nullptr && map->Unflatten(archive) == 0)
            SetColorMap(std::move(map));
        break;
    }
    case KRFS_VALUE_CHANGED:
        UpdateModel();
        break;
    case MSG_DEFAULTS:
        // SetDefaults moves just the sliders and leaves the color map alone, so UpdateModel has to
        // follow to bring the values into the pigment.
        SetDefaults();
        UpdateModel();
        break;
    default:
        KrTexVectorView::MessageReceived(message);
        break;
    }
}

void KrTexColorMappedView::SetDefaults()
{
    ShowValue(turbulenceSlider, kTurbulenceRow.initial);
    ShowValue(octavesSlider, kOctavesRow.initial);
    ShowValue(omegaSlider, kOmegaRow.initial);
    ShowValue(lambdaSlider, kLambdaRow.initial);
    ShowValue(frequencySlider, kFrequencyRow.initial);
    ShowValue(phaseSlider, kPhaseRow.initial);
}

void KrTexColorMappedView::SetColorMap(std::unique_ptr<ColorMap> map)
{
    colorMap = std::move(map);
    UpdateGradientView();
    UpdateModel();
}

void KrTexColorMappedView::UpdateGradientView()
{
    // Cleared first, so that stops of the former map do not mix with the new ones; a null map
    // leaves the strip as Reset makes it.
    gradientView->Reset();
    if (colorMap == nullptr)
        return;
    for (const ColorMapCell &cell : colorMap->cells)
        gradientView->AddColor(StripColor(cell.color), cell.pos);
}

void KrTexColorMappedView::UpdateModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    Pigment *pigment = app->currentTexture->pigment.get();
    // Moving one slider is enough to give the pigment this view's kind and map, even if it had
    // another kind before.
    pigment->type = pigmentType;
    pigment->SetColorMap(colorMap.get());
    StoreValue(turbulenceSlider, &pigment->turbulence);
    StoreValue(octavesSlider, &pigment->octaves);
    StoreValue(omegaSlider, &pigment->omega);
    StoreValue(lambdaSlider, &pigment->lambda);
    StoreValue(frequencySlider, &pigment->frequency);
    StoreValue(phaseSlider, &pigment->phase);
}

void KrTexColorMappedView::UpdateFromModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    const Pigment *pigment = app->currentTexture->pigment.get();
    if (pigment->colorMap == nullptr)
        return;
    // The view keeps a clone, so it owns a map apart from the pigment's and can hand it back in
    // UpdateModel.
    colorMap = pigment->colorMap->Clone();
    UpdateGradientView();
    ShowValue(turbulenceSlider, pigment->turbulence);
    ShowValue(octavesSlider, pigment->octaves);
    ShowValue(omegaSlider, pigment->omega);
    ShowValue(lambdaSlider, pigment->lambda);
    ShowValue(frequencySlider, pigment->frequency);
    ShowValue(phaseSlider, pigment->phase);
}
