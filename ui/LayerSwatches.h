#pragma once
// The swatches of the layer list: rendered and cached as the library's are
// (a TextureSwatches of its own, at the tree's size), with the POV-Ray
// program and working gamma of the settings.

#include <memory>

#include "editors/PartSwatches.h"

class Settings;
class TextureSwatches;
namespace kit {
class View;
}

class LayerSwatches : public PartSwatches {
public:
    // `redrawn` is redrawn when swatches come.
    LayerSwatches(kit::View *redrawn, Settings *settings);
    ~LayerSwatches() override;

    bool Draw(QPainter &painter, const QRect &square, Texture *part) override;
    void Changed(Texture *part) override;
    void Forget(const Texture *part) override;

private:
    Settings *settings_;
    std::unique_ptr<TextureSwatches> swatches_;
};
