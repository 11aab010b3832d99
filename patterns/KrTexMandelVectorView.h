#pragma once
// The mandel pattern's panel: the color-mapped sliders and the number of
// iterations.

#include "patterns/KrTexColorMappedView.h"

class KrIntSlider;

class KrTexMandelVectorView : public KrTexColorMappedView {
public:
    explicit KrTexMandelVectorView(kit::Rect frame);

    void AttachedToWindow() override;
    void MessageReceived(kit::Message *message) override;
    void UpdateFromModel() override;
    void UpdateModel() override;

    KrIntSlider *iterationsSlider;
};
