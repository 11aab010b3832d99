/*
 * Adds two control sliders below the color-mapped ones and keeps them in step with the pigment.
 * Each override handles these two values and then passes on to the base class for the rest.
 */
#include "patterns/KrTexQuiltedVectorView.h"

#include "app/KrTexApp.h"
#include "app/KrTexMessages.h"
#include "model/Texture.h"
#include "widgets/KrFloatSlider.h"

static const float kDefaultControl = 1;

KrTexQuiltedVectorView::KrTexQuiltedVectorView(kit::Rect frame)
    : KrTexColorMappedView(frame, PIGMENT_QUILTED, "quilted")
{
    const kit::Rect first = AddExtraControlArea();
    control0Slider = AddSlider({"Control0", 0, 1, kDefaultControl}, first);
    control1Slider = AddSlider({"Control1", 0, 1, kDefaultControl}, first.OffsetByCopy(0, RowStep()));
}

void KrTexQuiltedVectorView::AttachedToWindow()
{
    control0Slider->SetTarget(this);
    control1Slider->SetTarget(this);
    // The base method ends in the virtual UpdateFromModel, which loads the two controls through
    // the override below.
    KrTexColorMappedView::AttachedToWindow();
}

void KrTexQuiltedVectorView::MessageReceived(kit::Message *message)
{
    // Both sliders must be reset before the base class sees the message, because it answers with
    // the virtual UpdateModel, which would otherwise store their old values.
    if (message->what == MSG_DEFAULTS) {
        ShowValue(control0Slider, kDefaultControl);
        ShowValue(control1Slider, kDefaultControl);
    }
    KrTexColorMappedView::MessageReceived(message);
}

void KrTexQuiltedVectorView::UpdateModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    Pigment *pigment = app->currentTexture->pigment.get();
    pigment->type = pigmentType;
    StoreValue(control0Slider, &pigment->control0);
    StoreValue(control1Slider, &pigment->control1);
    KrTexColorMappedView::UpdateModel();
}

void KrTexQuiltedVectorView::UpdateFromModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    const Pigment *pigment = app->currentTexture->pigment.get();
    // Shown before the base call, so the controls load even when the pigment has no color map.
    ShowValue(control0Slider, pigment->control0);
    ShowValue(control1Slider, pigment->control1);
    KrTexColorMappedView::UpdateFromModel();
}
