#include "patterns/KrTexSpiralVectorView.h"

#include "app/KrTexApp.h"
#include "app/KrTexMessages.h"
#include "model/Texture.h"
#include "widgets/KrIntSlider.h"

static const int32_t kDefaultArms = 4;

KrTexSpiralVectorView::KrTexSpiralVectorView(kit::Rect frame, PigmentType pigmentType, const char *keyword)
    : KrTexColorMappedView(frame, pigmentType, keyword)
{
    armsSlider = AddIntSlider("# of arms", AddExtraControlArea(), 1, 256, kDefaultArms);
}

void KrTexSpiralVectorView::AttachedToWindow()
{
    armsSlider->SetTarget(this);
    KrTexColorMappedView::AttachedToWindow();
}

void KrTexSpiralVectorView::MessageReceived(kit::Message *message)
{
    if (message->what == MSG_DEFAULTS)
        armsSlider->SetValue(kDefaultArms);
    KrTexColorMappedView::MessageReceived(message);
}

void KrTexSpiralVectorView::UpdateModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    Pigment *pigment = app->currentTexture->pigment.get();
    pigment->type = pigmentType;
    StoreSliderValue(armsSlider, &pigment->numberOfArms);
    KrTexColorMappedView::UpdateModel();
}

void KrTexSpiralVectorView::UpdateFromModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    armsSlider->SetValue(app->currentTexture->pigment->numberOfArms);
    KrTexColorMappedView::UpdateFromModel();
}
