#include "editors/NormalPatternPanel.h"

#include <algorithm>
#include <iterator>

#include "widgets/DialogMessages.h"
#include "kit/Button.h"
#include "model/Texture.h"
#include "widgets/FloatSlider.h"

namespace {

using NormalWarp = WarpBindings<Normal, &Texture::normal>;

// The rows from top to bottom and the normal's fields they edit.
const SliderBinding kRows[] = {
    {{"Value", 0, 1, 0}, &InNormal<&Normal::value>},
    NormalWarp::kRows[0], NormalWarp::kRows[1], NormalWarp::kRows[2],
    NormalWarp::kRows[3], NormalWarp::kRows[4], NormalWarp::kRows[5],
};

// A separator goes above these rows.
const int kTurbulenceRowIndex = 1;
const int kFrequencyRowIndex = 5;

const float kDivider = 65;  // the label width the layout was drawn for
const float kRowStep = 25;  // from one row to the next, at the least

}  // namespace

NormalPatternPanel::NormalPatternPanel(kit::Rect frame, NormalType normalType, EditSession *session)
    : PatternPanel(frame, "normal pattern vector", session), normalType(normalType)
{
    // Wide enough for the longest label in the font in use, so all rows line up.
    const float divider = FittingDivider(kRows, kDivider);
    FloatSlider **sliders[] = {&valueSlider,  &turbulenceSlider, &octavesSlider, &omegaSlider,
                                 &lambdaSlider, &frequencySlider,  &phaseSlider};
    static_assert(std::size(sliders) == std::size(kRows));

    kit::Rect rowFrame = Bounds();
    valueSlider = AddBoundRow(kRows[0], rowFrame, divider);
    // The rows keep three pixels between them whatever height the font gives them.
    const float step = std::max(kRowStep, valueSlider->Bounds().Height() + 4);
    for (int index = 1; index < int(std::size(kRows)); ++index) {
        rowFrame.OffsetBy(0, step);
        if (index == kTurbulenceRowIndex || index == kFrequencyRowIndex)
            rowFrame = AddSeparatorAbove(rowFrame);
        *sliders[index] = AddBoundRow(kRows[index], rowFrame, divider);
    }

    defaultsButton = AddDefaultsButton();
}

NormalPatternPanel::~NormalPatternPanel() = default;

void NormalPatternPanel::AttachedToWindow()
{
    defaultsButton->SetTarget(this);
    PatternPanel::AttachedToWindow();
}

void NormalPatternPanel::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_DEFAULTS:
        ApplyDefaults();
        break;
    default:
        PatternPanel::MessageReceived(message);
        break;
    }
}
