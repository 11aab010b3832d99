#include "patterns/KrTexNormalPatternView.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/KrTexApp.h"
#include "app/KrTexMessages.h"
#include "kit/Button.h"
#include "model/Texture.h"
#include "widgets/KrFloatSlider.h"

namespace {

const kit::RgbColor kBarColor{240, 240, 240, 240};

// One slider of the panel and the normal's field it edits, in the order of
// the rows from top to bottom.
struct Row {
    const char *label;
    float min;
    float max;
    float initial;  // also the "Defaults" value
    float Normal::*field;
    KrFloatSlider *KrTexNormalPatternView::*slider;
};

const Row kRows[] = {
    {"Value", 0, 1, 0, &Normal::value, &KrTexNormalPatternView::valueSlider},
    {"Turbulence", 0, 1, 0, &Normal::turbulence, &KrTexNormalPatternView::turbulenceSlider},
    {"Octaves", 1, 10, 6, &Normal::octaves, &KrTexNormalPatternView::octavesSlider},
    {"Omega", 0, 1, 0.5f, &Normal::omega, &KrTexNormalPatternView::omegaSlider},
    {"Lambda", 0, 10, 2, &Normal::lambda, &KrTexNormalPatternView::lambdaSlider},
    {"Frequency", 0, 25, 1, &Normal::frequency, &KrTexNormalPatternView::frequencySlider},
    {"Phase", 0, 1, 0, &Normal::phase, &KrTexNormalPatternView::phaseSlider},
};

// A separator goes above these rows.
const int kTurbulenceRow = 1;
const int kFrequencyRow = 5;

const float kDivider = 65;  // the label width the layout was drawn for
const float kRowStep = 25;  // from one row to the next, at the least

// Wide enough for the longest label in the font in use, so all rows line up.
int32_t LabelDivider()
{
    std::vector<const char *> labels;
    for (const Row &row : kRows)
        labels.push_back(row.label);
    return FittingDivider(labels, kDivider);
}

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

    for (int row = 1; row < int(std::size(kRows)); ++row) {
        rowFrame.OffsetBy(0, step);
        if (row == kTurbulenceRow || row == kFrequencyRow) {
            AddSeparator(rowFrame.top);
            rowFrame.bottom = rowFrame.top + 20;
            rowFrame.OffsetBy(0, 10);
        }
        AddSlider(row, rowFrame);
    }

    defaultsButton = AddDefaultsButton();
}

KrTexNormalPatternView::~KrTexNormalPatternView() = default;

KrFloatSlider *KrTexNormalPatternView::AddSlider(int row, kit::Rect frame)
{
    const Row &spec = kRows[row];
    KrFloatSlider *slider = CreateSlider(spec.label, frame, kBarColor, 50);
    slider->SetDivider(LabelDivider());
    slider->SetRange(spec.min, spec.max);
    ShowValue(slider, spec.initial);
    AddChild(slider);
    this->*spec.slider = slider;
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
