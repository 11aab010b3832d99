/*
 * Lays out the strip, the six warp rows and the Defaults button from top to bottom and routes what
 * the user does with them. The rows come from the PigmentWarp table and are bound as they are
 * added, while the strip and the button send messages that arrive here once AttachedToWindow has
 * set their targets. UpdateFromModel fills the strip itself and leaves the rest to the base class.
 * A subclass can add its own rows only after this constructor has run, since their place is worked
 * out from the phase row and rowStep_.
 */
#include "editors/ColorMapPanel.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "widgets/DialogMessages.h"
#include "widgets/GradientStrip.h"
#include "widgets/StripStops.h"
#include "editors/ColorMapOpener.h"
#include "kit/Button.h"
#include "model/Texture.h"
#include "widgets/DisplayColor.h"
#include "widgets/FloatSlider.h"
#include "widgets/IntSlider.h"

namespace {

using PigmentWarp = WarpBindings<Pigment, &Texture::pigment>;

// Every label a row of this family shows, the subclasses' included, so that
// all rows line up.
const char *const kRowLabels[] = {"Turbulence", "Octaves",    "Omega",     "Lambda",   "Frequency", "Phase",
                                  "Direction",  "Iterations", "# of arms", "Control0", "Control1"};

const float kDivider = 65;   // the label width the layout was drawn for
const float kRowStep = 25;   // from one row to the next, at the least

}  // namespace

ColorMapPanel::ColorMapPanel(kit::Rect frame, PigmentType pigmentType, const char *keyword,
                                           EditSession *session, ColorMapOpener *colorMapEditor)
    : PatternPanel(frame, "color mapped vector", session), keyword(keyword ? keyword : ""),
      pigmentType(pigmentType), colorMapEditor_(colorMapEditor)
{
    const kit::Rect bounds = Bounds();

    kit::Rect stripFrame = bounds.InsetByCopy(6, 6);
    stripFrame.bottom = stripFrame.top + 20;
    gradientView = new GradientStrip(stripFrame);
    AddChild(gradientView);

    kit::Rect rowFrame(bounds.left, stripFrame.bottom + 5, bounds.right, bounds.bottom);
    turbulenceSlider = AddSlider(PigmentWarp::kRows[0], rowFrame);
    // The rows keep three pixels between them whatever height the font gives them.
    rowStep_ = std::max(kRowStep, turbulenceSlider->Bounds().Height() + 4);
    // The step is known only now, because it needs the height of a real row: a height of 19 keeps
    // the step at 25, a height of 24 raises it to 28.
    rowFrame.OffsetBy(0, rowStep_);
    octavesSlider = AddSlider(PigmentWarp::kRows[1], rowFrame);
    rowFrame.OffsetBy(0, rowStep_);
    omegaSlider = AddSlider(PigmentWarp::kRows[2], rowFrame);
    rowFrame.OffsetBy(0, rowStep_);
    lambdaSlider = AddSlider(PigmentWarp::kRows[3], rowFrame);

    // The returned frame, not the one passed in, is where the rows go on, so that frequency and
    // phase stay clear of the separator.
    rowFrame = AddSeparatorAbove(rowFrame.OffsetByCopy(0, rowStep_));
    frequencySlider = AddSlider(PigmentWarp::kRows[4], rowFrame);
    rowFrame.OffsetBy(0, rowStep_);
    phaseSlider = AddSlider(PigmentWarp::kRows[5], rowFrame);

    defaultsButton = AddDefaultsButton();
}

ColorMapPanel::~ColorMapPanel() = default;

FloatSlider *ColorMapPanel::AddSlider(const SliderBinding &binding, kit::Rect frame)
{
    return AddBoundRow(binding, frame, LabelDivider());
}

IntSlider *ColorMapPanel::AddIntSlider(const SliderBinding &binding, kit::Rect frame)
{
    // The casts drop fractions, so a binding from 0.5 to 9.5 would give a track from 0 to 9.
    IntSlider *slider = CreateIntSlider(binding.label, frame, int32_t(binding.min), int32_t(binding.max),
                                          kGreyBarColor, 50);
    slider->SetDivider(LabelDivider());
    slider->SetValue(int32_t(binding.initial));
    AddChild(slider);
    bindings.Bind(slider, binding);
    return slider;
}

float ColorMapPanel::LabelDivider()
{
    return FittingDivider(std::vector<const char *>(std::begin(kRowLabels), std::end(kRowLabels)), kDivider);
}

kit::Rect ColorMapPanel::AddExtraControlArea()
{
    // Call it once per panel: each call adds another separator one step below the phase row.
    return AddSeparatorAbove(phaseSlider->Frame().OffsetByCopy(0, rowStep_));
}

void ColorMapPanel::AttachedToWindow()
{
    gradientView->SetTarget(this);
    defaultsButton->SetTarget(this);
    PatternPanel::AttachedToWindow();
}

void ColorMapPanel::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_GRADIENT_CLICKED:
        if (colorMapEditor_ != nullptr && Current() != nullptr)
            colorMapEditor_->Open();
        break;
    case MSG_DEFAULTS:
        ApplyDefaults();
        break;
    default:
        PatternPanel::MessageReceived(message);
        break;
    }
}

void ColorMapPanel::UpdateGradientView()
{
    // No texture or no map still sends an empty list, so that the stops of the texture shown
    // before do not stay in the strip.
    const Texture *texture = Current();
    std::vector<GradientStop> stops;
    if (texture != nullptr && texture->pigment->colorMap != nullptr)
        stops = StripStops(*texture->pigment->colorMap);
    gradientView->SetStops(std::move(stops));
}

void ColorMapPanel::UpdateFromModel()
{
    // Returning here leaves the strip and the rows as they were last shown.
    if (Current() == nullptr)
        return;
    UpdateGradientView();
    PatternPanel::UpdateFromModel();
}
