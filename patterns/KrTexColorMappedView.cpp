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

const kit::RgbColor kBarColor{240, 240, 240, 240};

struct SliderSpec {
    const char *label;
    float min;
    float max;
    float initial;  // also the "Defaults" value
};

const SliderSpec kTurbulence{"Turbulence", 0, 1, 0};
const SliderSpec kOctaves{"Octaves", 1, 10, 6};
const SliderSpec kOmega{"Omega", 0, 1, 0.5f};
const SliderSpec kLambda{"Lambda", 0, 10, 2};
const SliderSpec kFrequency{"Frequency", 0, 25, 1};
const SliderSpec kPhase{"Phase", 0, 1, 0};

// Every label a row of this family shows, the subclasses' included, so that
// all rows line up.
const char *const kRowLabels[] = {"Turbulence", "Octaves",    "Omega",     "Lambda",   "Frequency", "Phase",
                                  "Direction",  "Iterations", "# of arms", "Control0", "Control1"};

// A stop of the strip: the channels as 8-bit values and the opacity left by
// the larger of filter and transmit.
kit::RgbColor StripColor(const Color &color)
{
    auto byte = [](float channel) { return KrTexColorCell::LowByte(double(channel) * 255); };
    return kit::RgbColor{byte(color.red), byte(color.green), byte(color.blue),
                         uint8_t(255 - byte(std::max(color.filter, color.transmit)))};
}

const float kDivider = 65;   // the label width the layout was drawn for
const float kRowStep = 25;   // from one row to the next, at the least

}  // namespace

KrTexColorMappedView::KrTexColorMappedView(kit::Rect frame, PigmentType pigmentType, const char *keyword)
    : KrTexVectorView(frame, "color mapped vector"), keyword(keyword ? keyword : ""), pigmentType(pigmentType)
{
    const kit::Rect bounds = Bounds();

    kit::Rect stripFrame = bounds.InsetByCopy(6, 6);
    stripFrame.bottom = stripFrame.top + 20;
    gradientView = new KrGradientPreView(stripFrame);
    AddChild(gradientView);

    kit::Rect rowFrame(bounds.left, stripFrame.bottom + 5, bounds.right, bounds.bottom);
    auto addSlider = [this, &rowFrame](const SliderSpec &spec) {
        return AddSlider(spec.label, rowFrame, spec.min, spec.max, spec.initial);
    };

    turbulenceSlider = addSlider(kTurbulence);
    // The rows keep three pixels between them whatever height the font gives them.
    rowStep_ = std::max(kRowStep, turbulenceSlider->Bounds().Height() + 4);
    rowFrame.OffsetBy(0, rowStep_);
    octavesSlider = addSlider(kOctaves);
    rowFrame.OffsetBy(0, rowStep_);
    omegaSlider = addSlider(kOmega);
    rowFrame.OffsetBy(0, rowStep_);
    lambdaSlider = addSlider(kLambda);

    rowFrame.OffsetBy(0, rowStep_);
    AddSeparator(rowFrame.top);
    rowFrame.bottom = rowFrame.top + 20;
    rowFrame.OffsetBy(0, 10);
    frequencySlider = addSlider(kFrequency);
    rowFrame.OffsetBy(0, rowStep_);
    phaseSlider = addSlider(kPhase);

    defaultsButton = AddDefaultsButton();
}

KrTexColorMappedView::~KrTexColorMappedView() = default;

KrFloatSlider *KrTexColorMappedView::AddSlider(const char *label, kit::Rect frame, float min, float max, float value)
{
    KrFloatSlider *slider = CreateSlider(label, frame, kBarColor, 50);
    slider->SetDivider(LabelDivider());
    slider->SetRange(min, max);
    ShowValue(slider, value);
    AddChild(slider);
    return slider;
}

KrIntSlider *KrTexColorMappedView::AddIntSlider(const char *label, kit::Rect frame, int32_t min, int32_t max,
                                                int32_t value)
{
    KrIntSlider *slider = CreateIntSlider(label, frame, min, max, kBarColor, 50);
    slider->SetDivider(LabelDivider());
    slider->SetValue(value);
    AddChild(slider);
    return slider;
}

float KrTexColorMappedView::LabelDivider()
{
    return FittingDivider(std::vector<const char *>(std::begin(kRowLabels), std::end(kRowLabels)), kDivider);
}

kit::Rect KrTexColorMappedView::AddExtraControlArea()
{
    const kit::Rect phase = phaseSlider->Frame();
    AddSeparator(phase.top + rowStep_);
    return kit::Rect(phase.left, phase.top + rowStep_ + 10, phase.right, phase.top + rowStep_ + 30);
}

void KrTexColorMappedView::AttachedToWindow()
{
    KrTexVectorView::AttachedToWindow();
    gradientView->SetTarget(this);
    for (KrFloatSlider *slider :
         {turbulenceSlider, octavesSlider, omegaSlider, lambdaSlider, frequencySlider, phaseSlider})
        slider->SetTarget(this);
    defaultsButton->SetTarget(this);
    UpdateFromModel();
}

void KrTexColorMappedView::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_GRADIENT_CLICKED: {
        KrTexColorMapWin *editor = app ? app->colorMapWindow : nullptr;
        if (editor == nullptr)
            break;
        editor->SetTarget(this);
        if (app->currentTexture != nullptr)
            editor->SetGradient(app->currentTexture->pigment->colorMap.get());
        if (editor->IsHidden())
            editor->Show();
        break;
    }
    case MSG_COLOR_MAP_CONFIRMED: {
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
    ShowValue(turbulenceSlider, kTurbulence.initial);
    ShowValue(octavesSlider, kOctaves.initial);
    ShowValue(omegaSlider, kOmega.initial);
    ShowValue(lambdaSlider, kLambda.initial);
    ShowValue(frequencySlider, kFrequency.initial);
    ShowValue(phaseSlider, kPhase.initial);
}

void KrTexColorMappedView::SetColorMap(std::unique_ptr<ColorMap> map)
{
    colorMap = std::move(map);
    UpdateGradientView();
    UpdateModel();
}

void KrTexColorMappedView::UpdateGradientView()
{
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
    colorMap = pigment->colorMap->Clone();
    UpdateGradientView();
    ShowValue(turbulenceSlider, pigment->turbulence);
    ShowValue(octavesSlider, pigment->octaves);
    ShowValue(omegaSlider, pigment->omega);
    ShowValue(lambdaSlider, pigment->lambda);
    ShowValue(frequencySlider, pigment->frequency);
    ShowValue(phaseSlider, pigment->phase);
}
