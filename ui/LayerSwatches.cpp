/*
 * Passes the layer list's requests on to a TextureSwatches of its own, bringing its renderer path
 * and gamma up to date before each picture is drawn.
 */
#include "ui/LayerSwatches.h"

#include "settings/Settings.h"
#include "ui/SwatchPicture.h"
#include "ui/TextureSwatches.h"

LayerSwatches::LayerSwatches(kit::View *redrawn, Settings *settings)
    : settings_(settings), swatches_(std::make_unique<TextureSwatches>(redrawn, SwatchCache()))
{
}

LayerSwatches::~LayerSwatches() = default;

bool LayerSwatches::Draw(QPainter &painter, const QRect &square, Texture *part)
{
    // The settings may have changed since the last drawing; the same ones
    // change nothing.
    if (settings_ != nullptr) {
        // Both values are set before For is called below, so the picture is asked for under the
        // current settings.
        swatches_->Renderer().SetPovRayPath(settings_->Get().PovRayProgram());
        swatches_->SetGamma(settings_->Get().gamma);
    }
    return DrawSwatchPicture(painter, square, swatches_->For(part));
}

void LayerSwatches::Changed(Texture *part) { swatches_->TextureChanged(part); }

void LayerSwatches::Forget(const Texture *part) { swatches_->Forget(part); }
