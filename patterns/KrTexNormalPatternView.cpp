#include "patterns/KrTexNormalPatternView.h"

#include <algorithm>
#include <iterator>

#include "app/KrTexApp.h"
#include "app/KrTexMessages.h"
#include "kit/Button.h"
#include "model/Texture.h"
#include "widgets/KrFloatSlider.h"

namespace {

// One slider of the panel and the normal's field it edits, in the order of
// the rows from top to bottom.
struct Row : SliderRow {
    float Normal::*field;
    KrFloatSlider *KrTexNormalPatternView::*slider;
};

const Row kRows[] = {
    {{"Value", 0, 1, 0}, &Normal::value, &KrTexNormalPatternView::valueSlider},
    {kTurbulenceRow, &Normal::turbulence, &KrTexNormalPatternView::turbulenceSlider},
    {kOctavesRow, &Normal::octaves, &KrTexNormalPatternView::octavesSlider},
    {kOmegaRow, &Normal::omega, &KrTexNormalPatternView::omegaSlider},
    {kLambdaRow, &Normal::lambda, &KrTexNormalPatternView::lambdaSlider},
    {kFrequencyRow, &Normal::frequency, &KrTexNormalPatternView::frequencySlider},
    {kPhaseRow, &Normal::phase, &KrTexNormalPatternView::phaseSlider},
};

// A separator goes above these rows.
const int kTurbulenceRowIndex = 1;
const int kFrequencyRowIndex = 5;

const float kDivider = 65;  // the label width the layout was drawn for
const float kRowStep = 25;  // from one row to the next, at the least

Normal *CurrentNormal()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return nullptr;
    return app->currentTexture->normal.get();
}

}  // namespace

KrTexNormalPatternView::KrTexNormalPatternView(kit::Rect frame, NormalType normalType)
    : KrTexVectorView(frame, "normal pattern vector"), normalType(normalType)
{
    const kit::Rect bounds = Bounds();
    kit::Rect rowFrame = bounds;
    valueSlider = AddSlider(0, rowFrame);
    // The rows keep three pixels between them whatever height the font gives them.
    const float step = std::max(kRowStep, valueSlider->Bounds().Height() + 4);

    for (int index = 1; index < int(std::size(kRows)); ++index) {
        rowFrame.OffsetBy(0, step);
        if (index == kTurbulenceRowIndex || index == kFrequencyRowIndex)
            rowFrame = AddSeparatorAbove(rowFrame);
        AddSlider(index, rowFrame);
    }

    defaultsButton = AddDefaultsButton();
}

KrTexNormalPatternView::~KrTexNormalPatternView() = default;

KrFloatSlider *KrTexNormalPatternView::AddSlider(int index, kit::Rect frame)
{
    // Wide enough for the longest label in the font in use, so all rows line up.
    const Row &row = kRows[index];
    KrFloatSlider *slider = AddSliderRow(row, frame, FittingDivider(kRows, kDivider));
    this->*row.slider = slider;
    return slider;
}

void KrTexNormalPatternView::AttachedToWindow()
{
    KrTexVectorView::AttachedToWindow();
    for (const Row &row : kRows)
        (this->*row.slider)->SetTarget(this);
    defaultsButton->SetTarget(this);
    UpdateFromModel();
}

void KrTexNormalPatternView::MessageReceived(kit::Message *message)
{
    switch (message->what) {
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

void KrTexNormalPatternView::SetDefaults()
{
    for (const Row &row : kRows)
        ShowValue(this->*row.slider, row.initial);
}

void KrTexNormalPatternView::UpdateModel()
{
    Normal *normal = CurrentNormal();
    if (normal == nullptr)
        return;
    normal->type = normalType;
    for (const Row &row : kRows)
        StoreValue(this->*row.slider, &(normal->*row.field));
}

void KrTexNormalPatternView::UpdateFromModel()
{
    const Normal *normal = CurrentNormal();
    if (normal == nullptr)
        return;
    for (const Row &row : kRows)
        ShowValue(this->*row.slider, normal->*row.field);
}
