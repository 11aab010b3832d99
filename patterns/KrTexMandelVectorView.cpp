#include "patterns/KrTexMandelVectorView.h"

#include "app/KrTexApp.h"
#include "app/KrTexMessages.h"
#include "model/Texture.h"
#include "widgets/KrIntSlider.h"

static const int32_t kDefaultIterations = 25;

KrTexMandelVectorView::KrTexMandelVectorView(kit::Rect frame)
    : KrTexColorMappedView(frame, PIGMENT_MANDEL, "mandel")
{
    iterationsSlider = AddIntSlider("Iterations", AddExtraControlArea(), 10, Pigment::kMaxMandelIterations, kDefaultIterations);
}

void KrTexMandelVectorView::AttachedToWindow()
{
    iterationsSlider->SetTarget(this);
    KrTexColorMappedView::AttachedToWindow();
}

void KrTexMandelVectorView::MessageReceived(kit::Message *message)
{
    if (message->what == MSG_DEFAULTS)
        iterationsSlider->SetValue(kDefaultIterations);
    KrTexColorMappedView::MessageReceived(message);
}

void KrTexMandelVectorView::UpdateModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    Pigment *pigment = app->currentTexture->pigment.get();
    pigment->type = pigmentType;
    StoreSliderValue(iterationsSlider, &pigment->mandelIterations);
    KrTexColorMappedView::UpdateModel();
}

void KrTexMandelVectorView::UpdateFromModel()
{
    if (app == nullptr || app->currentTexture == nullptr)
        return;
    iterationsSlider->SetValue(app->currentTexture->pigment->mandelIterations);
    KrTexColorMappedView::UpdateFromModel();
}
