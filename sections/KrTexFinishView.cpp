/*
 * Builds a column of sliders and a button from one table and moves values between them and the
 * finish of app->currentTexture. The table, the list of member addresses, Sliders() and Fields()
 * share one index order, and that order alone ties a slider to its finish value. A slider message
 * stores the values through UpdateModel; the defaults button resets the sliders first and then
 * takes the same path. Attaching to a window sets the message targets and loads the sliders from
 * the model.
 */
#include "sections/KrTexFinishView.h"

#include <algorithm>
#include <array>

#include "app/KrTexApp.h"
#include "app/KrTexMessages.h"
#include "kit/Button.h"
#include "model/Texture.h"
#include "patterns/KrTexVectorView.h"
#include "widgets/KrFloatSlider.h"

namespace {

// Top to bottom; the defaults are those of a new finish.
const SliderRow kRows[] = {
    {"Ambient", 0, 1, 0.2f},   {"Diffuse", 0, 1, 0.6f},  {"Brilliance", 0, 10, 1.0f}, {"Phong", 0, 1, 0},
    {"Phong size", 1, 250, 40}, {"Specular", 0, 1, 0},    {"Roughness", 0, 1, 0.05f},  {"Metallic", 0, 1, 0},
    {"Reflection", 0, 1, 0},   {"Crand", 0, 1, 0},
};
// Catches a row added without its slider, but not rows ordered differently from Sliders() and
// Fields().
static_assert(sizeof kRows / sizeof kRows[0] == KrTexFinishView::kSliderCount);
// Index of the Brilliance row in kRows; it has to move with that row.
const int kBrilliance = 2;

const float kDivider = 65;  // the label width the layout was drawn for

}  // namespace

KrTexFinishView::KrTexFinishView(kit::Rect frame) : KrTexSectionView(frame, "Finish")
{
    CreateSliders();
}

KrTexFinishView::~KrTexFinishView() = default;

// The divider is worked out from the whole table, not from name, so each row gets the same one.
KrFloatSlider *KrTexFinishView::CreateSlider(const char *name, kit::Rect frame, kit::RgbColor barColor)
{
    return KrFloatSlider::UnitRow(frame, name, FittingDivider(kRows, kDivider), barColor);
}

void KrTexFinishView::CreateSliders()
{
    kit::Rect r = Bounds().InsetByCopy(6, 6);
    r.top = titleView->Bounds().bottom + 12;

    // Member addresses in the order of kRows, for the loop to fill; a swap here would put a label
    // on the wrong value.
    KrFloatSlider **fields[kSliderCount] = {&ambientSlider,    &diffuseSlider,  &brillianceSlider, &phongSlider,
                                            &phongSizeSlider,  &specularSlider, &roughnessSlider,  &metallicSlider,
                                            &reflectionSlider, &crandSlider};
    for (int i = 0; i < kSliderCount; i++) {
        KrFloatSlider *slider = CreateSlider(kRows[i].label, r, kGreyBarColor);
        // The range goes in before the value, since a start such as 40 for Phong size lies outside
        // 0 to 1.
        slider->SetRange(kRows[i].min, kRows[i].max);
        slider->SetValue(kRows[i].initial);
        // The other rows keep the step of five positions set on 0 to 1.
        if (i == kBrilliance)
            slider->SetKeyIncrementValue(0.1f);
        AddChild(slider);
        *fields[i] = slider;
        // Steps by the height the slider ended up with, not by the height of r.
        r.top += slider->Bounds().Height() + 1;
    }

    kit::Rect button = Bounds().InsetByCopy(6, 6);
    button.left = button.right - 60;
    button.top = button.bottom - 25;
    defaultsButton = new kit::Button(button, "defaults", "Defaults", new kit::Message(MSG_DEFAULTS),
                                     kit::kFollowRight | kit::kFollowBottom, kit::kWillDraw | kit::kNavigable);
    // Wider and taller when the font needs it, still in the corner.
    float width = 0, height = 0;
    defaultsButton->GetPreferredSize(&width, &height);
    width = std::max(width, button.Width());
    height = std::max(height, button.Height());
    defaultsButton->ResizeTo(width, height);
    // With the right edge at 194 and a preferred width of 72, the left edge moves from 134 to 122;
    // 60 by 25 stays the minimum.
    defaultsButton->MoveTo(button.right - width, button.bottom - height);
    AddChild(defaultsButton);
}

void KrTexFinishView::AttachedToWindow()
{
    KrTexSectionView::AttachedToWindow();
    for (KrFloatSlider *slider : Sliders())
        slider->SetTarget(this);
    defaultsButton->SetTarget(this);
    UpdateFromModel();
}

void KrTexFinishView::MessageReceived(kit::Message *message)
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
        KrTexSectionView::MessageReceived(message);
        break;
    }
}

std::array<KrFloatSlider *, KrTexFinishView::kSliderCount> KrTexFinishView::Sliders() const
{
    return {ambientSlider, diffuseSlider,   brillianceSlider, phongSlider,      phongSizeSlider,
            specularSlider, roughnessSlider, metallicSlider,   reflectionSlider, crandSlider};
}

// The pointers lead into finish itself, so it must not be null and must outlive their use.
std::array<float *, KrTexFinishView::kSliderCount> KrTexFinishView::Fields(Finish *finish)
{
    return {&finish->ambient,  &finish->diffuse,   &finish->brilliance, &finish->phong,      &finish->phongSize,
            &finish->specular, &finish->roughness, &finish->metallic,   &finish->reflection, &finish->crand};
}

// Touches the sliders only; MessageReceived calls UpdateModel afterwards to bring the finish in
// line.
void KrTexFinishView::SetDefaults()
{
    const auto sliders = Sliders();
    for (int i = 0; i < kSliderCount; i++)
        sliders[i]->SetValue(kRows[i].initial);
}

// Without a current texture the sliders keep what they show.
void KrTexFinishView::UpdateFromModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    const auto sliders = Sliders();
    const auto fields = Fields(app->currentTexture->finish.get());
    for (int i = 0; i < kSliderCount; i++)
        sliders[i]->SetValue(*fields[i]);
}

void KrTexFinishView::UpdateModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    const auto sliders = Sliders();
    const auto fields = Fields(app->currentTexture->finish.get());
    for (int i = 0; i < kSliderCount; i++)
        StoreSliderValue(sliders[i], fields[i]);
}
